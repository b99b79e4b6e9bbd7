/*
 * Turns a page's width in points into a render scale, limited by resolution and by raster width.
 */
#include "prepare/mupdf/zoom_for.h"

#include <algorithm>

#include "prepare/mupdf/mupdf_call.h"

namespace tessavel::prepare {

double zoom_for_width(double width) {
    const double base = MAX_DPI / 72.0;
    if (!(width > 0)) return base;  // also NaN
    // 1224 points give 1700 / 1224, about 1.39, instead of 2.78.
    return std::min(base, TARGET_WIDTH / width);
}

double zoom_for(fz_context* ctx, fz_page* page) {
    const fz_rect bounds = bound_page(ctx, page);
    return zoom_for_width(static_cast<double>(bounds.x1) - static_cast<double>(bounds.x0));
}

}  // namespace tessavel::prepare
