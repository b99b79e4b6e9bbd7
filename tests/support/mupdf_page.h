#pragma once
// One page of a real PDF opened with MuPDF for the extraction tests, and its raster.

#include <mupdf/fitz.h>

#include <string>

#include "textlayer/ink_check.h"

namespace tessavel::testing {

class MupdfPage {
public:
    /// Opens page `index` of the PDF held in `bytes`, or of the file at `path` when `bytes` is
    /// empty. Throws std::runtime_error with MuPDF's message.
    explicit MupdfPage(std::string bytes, const std::string& path = {}, int index = 0);
    ~MupdfPage();
    MupdfPage(const MupdfPage&) = delete;
    MupdfPage& operator=(const MupdfPage&) = delete;

    fz_context* ctx() const { return ctx_; }
    fz_page* page() const { return page_; }

    /// While set, every allocation MuPDF makes in this page's context fails.
    void fail_allocations(bool fail) { fail_allocations_ = fail; }

    /// Renders the page at `scale` onto white, as the product renders its pages.
    textlayer::RasterView render(float scale);

private:
    void _release() noexcept;

    std::string bytes_;
    bool fail_allocations_ = false;
    fz_alloc_context alloc_{};
    fz_context* ctx_ = nullptr;
    fz_stream* stream_ = nullptr;
    fz_document* doc_ = nullptr;
    fz_page* page_ = nullptr;
    fz_pixmap* pixmap_ = nullptr;
};

}  // namespace tessavel::testing
