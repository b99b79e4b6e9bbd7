#pragma once
// The render scale of a PDF page: 200 dpi, or less when that would make the raster wider
// than TARGET_WIDTH pixels.

#include <mupdf/fitz.h>

namespace tessavel::prepare {

inline constexpr int TARGET_WIDTH = 1700;  ///< largest raster width, pixels
inline constexpr int MAX_DPI = 200;        ///< highest resolution; a PDF point is 1/72 inch

/// The scale for a page `width` points wide; a width that is absent or not above 0 gives the
/// MAX_DPI scale.
double zoom_for_width(double width);

/// The scale for one page of an opened PDF, used for both axes. Throws DocumentError when MuPDF
/// cannot bound the page.
double zoom_for(fz_context* ctx, fz_page* page);

}  // namespace tessavel::prepare
