/*
 * Releases MuPDF objects through their matching drop functions. Documents, pages, pixmaps and
 * devices are dropped with the context they belong to, so that context must outlive them.
 */
#include "pdf_convert/mupdf_handles.h"

namespace tessavel::pdf_convert {

namespace {

template <typename T>
void _drop_quietly(fz_context* ctx, void (*drop)(fz_context*, T*), T* object) noexcept {
    fz_try(ctx) { drop(ctx, object); }
    fz_catch(ctx) {}
}

}  // namespace

// No fz_try here: it keeps its state in the context, which this very call may free.
void ContextDeleter::operator()(fz_context* ctx) const noexcept { fz_drop_context(ctx); }

void DocumentDeleter::operator()(fz_document* doc) const noexcept { _drop_quietly(ctx, fz_drop_document, doc); }

void PageDeleter::operator()(fz_page* page) const noexcept { _drop_quietly(ctx, fz_drop_page, page); }

void PixmapDeleter::operator()(fz_pixmap* pixmap) const noexcept { _drop_quietly(ctx, fz_drop_pixmap, pixmap); }

void DeviceDeleter::operator()(fz_device* device) const noexcept { _drop_quietly(ctx, fz_drop_device, device); }

}  // namespace tessavel::pdf_convert
