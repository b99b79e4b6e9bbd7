#pragma once
// The text layer of one rendered page, as it is stored with the page's JPG.

#include <vector>

#include "textlayer/glyph_boxes.h"
#include "textlayer/ink_check.h"
#include "textlayer/text_layer.h"

namespace tessavel::textlayer {

/// Joins `glyphs` (raster pixels) into boxes, checks them for ink in `raster`, the pixels they
/// were rendered into, and fits the boxes to that ink; the layer takes the raster's size.
TextLayer make_text_layer(const std::vector<Glyph>& glyphs, const LayerReport& report, const RasterView& raster);

}  // namespace tessavel::textlayer
