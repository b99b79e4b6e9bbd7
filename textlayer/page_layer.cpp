/*
 * Assembles one layer from glyphs, extraction counts and pixels, joining glyphs before fitting
 * each resulting box.
 */
#include "textlayer/page_layer.h"

namespace tessavel::textlayer {

TextLayer make_text_layer(const std::vector<Glyph>& glyphs, const LayerReport& report, const RasterView& raster) {
    TextLayer layer;
    layer.width = static_cast<std::uint32_t>(raster.width);
    layer.height = static_cast<std::uint32_t>(raster.height);
    layer.report = report;
    // Must follow the copy above, which would otherwise overwrite this count.
    layer.report.uninked_chars = count_uninked(glyphs, raster);
    layer.boxes = join_glyphs(glyphs);
    for (auto& box : layer.boxes) fit_to_ink(box, raster);
    return layer;
}

}  // namespace tessavel::textlayer
