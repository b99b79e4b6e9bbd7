#pragma once
// What drawing a page will cost, measured before any pixel is drawn. MuPDF looks at its cookie
// only between drawing calls, and one call can hold minutes of work: a path of ten thousand
// segments that each cross the whole page, a text of a million glyphs, a mesh of a million
// triangles. The page is run once on a device that draws nothing and adds up, call by call,
// the pixel rows the rasteriser will step through.

#include <mupdf/fitz.h>

namespace tessavel::prepare {

/// The work of drawing `page` through `ctm` into a raster covering `raster`, in rasteriser rows:
/// each edge of a filled or clipping path counts the rows it crosses inside the raster, plus
/// one; a stroke counts both sides of every segment and the pen's width at its ends (every
/// dash for a dashed one); a glyph counts the rows it may cover, plus one, eight times as many
/// when it is drawn from its outline (larger than MuPDF caches); a picture, a shading's every
/// triangle, a group and a soft mask count the pixels they paint, 48 to a row, plus one; a tile
/// counts two and a half rows for every place it is copied to, and the pixels it paints.
/// The run stops early when `cookie` (may be null) is told to abort. Throws DocumentError when
/// the page cannot be run.
double page_work(fz_context* ctx, fz_page* page, fz_matrix ctm, fz_irect raster, fz_cookie* cookie);

}  // namespace tessavel::prepare
