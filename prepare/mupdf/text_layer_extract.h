#pragma once
// The characters of a PDF page's text layer, read with MuPDF's structured text, in the pixels
// of the page's raster.

#include <mupdf/fitz.h>

#include <optional>
#include <vector>

#include "textlayer/glyph_boxes.h"
#include "textlayer/ink_check.h"
#include "textlayer/text_layer.h"

namespace tessavel::prepare {

struct PageText {
    std::vector<textlayer::Glyph> glyphs;  ///< visible upright characters, whitespace included, in extraction order
    textlayer::LayerReport report;         ///< invisible, tilted and sideways characters left out
};

/// Reads the text `page` draws. `page_to_raster` maps page space to raster pixels: the render
/// scale, then the shift to the raster's origin. Text drawn invisible (render mode 3, clip
/// only, fully transparent) and text on a baseline that is not horizontal is left out and
/// counted. `ctx` and `page` are borrowed; reading stops early when `cookie` (may be null) is
/// told to abort. Throws DocumentError with MuPDF's message.
PageText extract_page_text(fz_context* ctx, fz_page* page, fz_matrix page_to_raster, fz_cookie* cookie = nullptr);

/// The text layer of `page` rendered at `scale` into `pixmap` (an RGB pixmap from
/// render_page), whose pixels `raster` shows (raster_of, made once for the page): boxes in the
/// pixmap's pixels, checked for ink in it. Nothing for a page that draws no text, and nothing
/// when MuPDF cannot read its text: the page then goes to OCR.
std::optional<textlayer::TextLayer> page_text_layer(fz_context* ctx, fz_page* page, fz_pixmap* pixmap,
                                                    const textlayer::RasterView& raster, double scale,
                                                    fz_cookie* cookie = nullptr);

}  // namespace tessavel::prepare
