#pragma once
// One PDF page to an RGB raster of the whole page at a uniform scale.

#include <mupdf/fitz.h>

#include "prepare/mupdf/mupdf_handles.h"
#include "textlayer/ink_check.h"

namespace tessavel::prepare {

/// The most pixels a raster may have on either side: a JPEG file cannot hold more (libjpeg's
/// JPEG_MAX_DIMENSION), so a larger raster could never be saved.
inline constexpr int MAX_RASTER_SIDE = 65500;

/// Renders the whole page scaled by `scale` on both axes onto white. The raster's width and
/// height are the scaled page size rounded to the nearest pixel. A raster with a side above
/// MAX_RASTER_SIDE is refused before any pixel is allocated. Drawing stops early when `cookie`
/// (may be null) is told to abort. Throws DocumentError.
PixmapPtr render_page(fz_context* ctx, fz_page* page, double scale, fz_cookie* cookie = nullptr);

/// The work (page_work) of drawing the page as render_page draws it at `scale`. Refuses a
/// raster too large as render_page does. Throws DocumentError.
double drawing_work(fz_context* ctx, fz_page* page, double scale, fz_cookie* cookie = nullptr);

/// The pixels of an RGB pixmap without alpha made by render_page, three components each.
textlayer::RasterView raster_of(fz_context* ctx, fz_pixmap* pixmap);

}  // namespace tessavel::prepare
