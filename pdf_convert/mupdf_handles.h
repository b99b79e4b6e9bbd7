#pragma once
// Owners of MuPDF objects. Each deleter drops its object and swallows MuPDF errors, so a
// failure while closing never escapes a destructor.

#include <mupdf/fitz.h>

#include <memory>

namespace tessavel::pdf_convert {

struct ContextDeleter {
    void operator()(fz_context* ctx) const noexcept;
};

struct DocumentDeleter {
    fz_context* ctx;
    void operator()(fz_document* doc) const noexcept;
};

struct PageDeleter {
    fz_context* ctx;
    void operator()(fz_page* page) const noexcept;
};

struct PixmapDeleter {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const noexcept;
};

struct DeviceDeleter {
    fz_context* ctx;
    void operator()(fz_device* device) const noexcept;
};

using ContextPtr = std::unique_ptr<fz_context, ContextDeleter>;
using DocumentPtr = std::unique_ptr<fz_document, DocumentDeleter>;
using PagePtr = std::unique_ptr<fz_page, PageDeleter>;
using PixmapPtr = std::unique_ptr<fz_pixmap, PixmapDeleter>;
using DevicePtr = std::unique_ptr<fz_device, DeviceDeleter>;

}  // namespace tessavel::pdf_convert
