#pragma once
// A page's text layer as stored with its rendered JPG: the raster's size, the text boxes in
// the engine's reading order, and what extraction left out.

#include <cstdint>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::textlayer {

/// Characters extraction saw but did not turn into boxes, or found no ink for.
struct LayerReport {
    std::uint32_t invisible_chars = 0;  ///< drawn invisible (render mode 3, clip only, alpha 0)
    std::uint32_t tilted_chars = 0;     ///< on a slanted baseline (diagonal watermarks)
    std::uint32_t sideways_chars = 0;   ///< running vertically or upside down
    std::uint32_t uninked_chars = 0;    ///< no ink under the glyph in the raster (painted over)
    bool operator==(const LayerReport&) const = default;
};

struct TextLayer {
    std::uint32_t width = 0;   ///< raster width in pixels
    std::uint32_t height = 0;  ///< raster height in pixels
    LayerReport report;
    std::vector<ocr::Detection> boxes;
};

}  // namespace tessavel::textlayer
