#include "prepare/mupdf/page_renderer.h"

#include <cmath>
#include <string>

#include "common/error.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/page_work.h"

namespace tessavel::prepare {

namespace {

// MuPDF's own bbox rounding grows a raster to whole pixels outwards, so a scaled size of
// 1202.03 would become 1203; rounding the size to the nearest pixel keeps the raster at the
// page's scaled size.
fz_irect _raster_box(fz_rect bounds, double scale) {
    // Width is bounded by the scale, height is not: a long thin page would otherwise allocate
    // hundreds of megabytes for a raster that the JPEG writer must refuse anyway.
    const double scaled_width = (static_cast<double>(bounds.x1) - bounds.x0) * scale;
    const double scaled_height = (static_cast<double>(bounds.y1) - bounds.y0) * scale;
    if (!(scaled_width < MAX_RASTER_SIDE + 0.5) || !(scaled_height < MAX_RASTER_SIDE + 0.5)) {
        throw DocumentError("页面过大：" + std::to_string(std::llround(std::fmin(scaled_width, 1e15))) + " × " +
                       std::to_string(std::llround(std::fmin(scaled_height, 1e15))) + " 像素，每边最多 " +
                       std::to_string(MAX_RASTER_SIDE) + " 像素");
    }
    const long x0 = std::lround(bounds.x0 * scale);
    const long y0 = std::lround(bounds.y0 * scale);
    const long width = std::lround(scaled_width);
    const long height = std::lround(scaled_height);
    return fz_irect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0 + width),
                    static_cast<int>(y0 + height)};
}

fz_matrix _page_to_raster(double scale) { return fz_scale(static_cast<float>(scale), static_cast<float>(scale)); }

}  // namespace

PixmapPtr render_page(fz_context* ctx, fz_page* page, double scale, fz_cookie* cookie) {
    const fz_rect bounds = bound_page(ctx, page);
    PixmapPtr pixmap = new_white_rgb_pixmap(ctx, _raster_box(bounds, scale));
    draw_page(ctx, page, pixmap.get(), _page_to_raster(scale), cookie);
    return pixmap;
}

double drawing_work(fz_context* ctx, fz_page* page, double scale, fz_cookie* cookie) {
    return page_work(ctx, page, _page_to_raster(scale), _raster_box(bound_page(ctx, page), scale), cookie);
}

textlayer::RasterView raster_of(fz_context* ctx, fz_pixmap* pixmap) {
    return {fz_pixmap_samples(ctx, pixmap), fz_pixmap_width(ctx, pixmap), fz_pixmap_height(ctx, pixmap),
            fz_pixmap_stride(ctx, pixmap), fz_pixmap_components(ctx, pixmap)};
}

}  // namespace tessavel::prepare
