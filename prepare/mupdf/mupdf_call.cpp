#include "prepare/mupdf/mupdf_call.h"

#include <mupdf/pdf.h>

#include <algorithm>

#include "common/error.h"
#include "common/utf8_path.h"
#include "prepare/mupdf/cjk_fonts.h"
#include "prepare/mupdf/mupdf_guard.h"

namespace tessavel::prepare {

namespace {

void _quiet(void*, const char*) {}

// MuPDF prints warnings and errors to stderr by default; ours travel as exceptions.
ContextPtr _quieted(fz_context* ctx) {
    if (!ctx) throw DocumentError("无法初始化 PDF 库");
    fz_set_warning_callback(ctx, _quiet, nullptr);
    fz_set_error_callback(ctx, _quiet, nullptr);
    use_system_cjk_fonts(ctx);
    return ContextPtr(ctx);
}

// Pages are rendered once each, so MuPDF's cache of decoded resources helps only
// within a page and for shared fonts; its default of 256 MB let a folder of scanned pages
// hold a quarter of a gigabyte of decoded pictures.
constexpr size_t STORE_LIMIT = 32u << 20;

}  // namespace

ContextPtr create_context(int contexts_at_once) {
    return _quieted(fz_new_context(nullptr, nullptr, STORE_LIMIT / static_cast<size_t>(std::max(1, contexts_at_once))));
}

DocumentPtr open_pdf(fz_context* ctx, const std::filesystem::path& path) {
    // MuPDF takes UTF-8 file names on every platform (wide-character open on Windows).
    const std::string utf8 = path_to_utf8(system_path(path));
    pdf_document* pdf = guarded(ctx, pdf_open_document, utf8.c_str());
    return DocumentPtr(&pdf->super, {ctx});
}

bool needs_password(fz_context* ctx, fz_document* doc) { return guarded(ctx, fz_needs_password, doc) != 0; }

int count_pages(fz_context* ctx, fz_document* doc) { return guarded(ctx, fz_count_pages, doc); }

PagePtr load_page(fz_context* ctx, fz_document* doc, int index) {
    return PagePtr(guarded(ctx, fz_load_page, doc, index), {ctx});
}

fz_rect bound_page(fz_context* ctx, fz_page* page) { return guarded(ctx, fz_bound_page, page); }

PixmapPtr new_white_rgb_pixmap(fz_context* ctx, fz_irect box) {
    PixmapPtr pixmap(guarded(ctx, fz_new_pixmap_with_bbox, fz_device_rgb(ctx), box,
                              static_cast<fz_separations*>(nullptr), 0),
                     {ctx});
    guarded(ctx, fz_clear_pixmap_with_value, pixmap.get(), 255);
    return pixmap;
}

void draw_page(fz_context* ctx, fz_page* page, fz_pixmap* pixmap, fz_matrix ctm, fz_cookie* cookie) {
    DevicePtr device(guarded(ctx, fz_new_draw_device, fz_identity, pixmap), {ctx});
    guarded(ctx, fz_run_page, page, device.get(), ctm, cookie);
    guarded(ctx, fz_close_device, device.get());
}

}  // namespace tessavel::prepare
