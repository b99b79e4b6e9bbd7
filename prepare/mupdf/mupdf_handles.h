#pragma once
// Owners of MuPDF objects. Each deleter drops its object and swallows MuPDF errors, so a
// failure while closing never escapes a destructor.

#include <mupdf/fitz.h>

#include <memory>

namespace tessavel::prepare {

struct ContextDeleter {
    void operator()(fz_context* ctx) const noexcept { fz_drop_context(ctx); }
};

/// Drops an object of the context `ctx` with MuPDF's `Drop`.
template <typename T, void (*Drop)(fz_context*, T*)>
struct MupdfDeleter {
    fz_context* ctx;
    void operator()(T* object) const noexcept {
        fz_try(ctx) { Drop(ctx, object); }
        fz_catch(ctx) {}
    }
};

/// The same for MuPDF's drops that take a const object (texts, paths, stroke states).
template <typename T, void (*Drop)(fz_context*, const T*)>
struct MupdfConstDeleter {
    fz_context* ctx;
    void operator()(T* object) const noexcept {
        fz_try(ctx) { Drop(ctx, object); }
        fz_catch(ctx) {}
    }
};

using ContextPtr = std::unique_ptr<fz_context, ContextDeleter>;
using DocumentPtr = std::unique_ptr<fz_document, MupdfDeleter<fz_document, fz_drop_document>>;
using PagePtr = std::unique_ptr<fz_page, MupdfDeleter<fz_page, fz_drop_page>>;
using PixmapPtr = std::unique_ptr<fz_pixmap, MupdfDeleter<fz_pixmap, fz_drop_pixmap>>;
using DevicePtr = std::unique_ptr<fz_device, MupdfDeleter<fz_device, fz_drop_device>>;
using StextPagePtr = std::unique_ptr<fz_stext_page, MupdfDeleter<fz_stext_page, fz_drop_stext_page>>;
using ListPtr = std::unique_ptr<fz_display_list, MupdfDeleter<fz_display_list, fz_drop_display_list>>;
using FontPtr = std::unique_ptr<fz_font, MupdfDeleter<fz_font, fz_drop_font>>;
using ImagePtr = std::unique_ptr<fz_image, MupdfDeleter<fz_image, fz_drop_image>>;
using BufferPtr = std::unique_ptr<fz_buffer, MupdfDeleter<fz_buffer, fz_drop_buffer>>;
using TextPtr = std::unique_ptr<fz_text, MupdfConstDeleter<fz_text, fz_drop_text>>;
using PathPtr = std::unique_ptr<fz_path, MupdfConstDeleter<fz_path, fz_drop_path>>;
using StrokePtr = std::unique_ptr<fz_stroke_state, MupdfConstDeleter<fz_stroke_state, fz_drop_stroke_state>>;

}  // namespace tessavel::prepare
