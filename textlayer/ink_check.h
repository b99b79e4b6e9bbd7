#pragma once
// Whether the characters of a text layer are visible in the raster: text painted over with a
// box (white, or any flat colour) is still in the layer but shows no ink.

#include <cstdint>
#include <vector>

#include "ocr/detection.h"
#include "textlayer/glyph_boxes.h"

namespace tessavel::textlayer {

/// Pixels of a rendered page: `components` interleaved 8-bit channels (1 grey, 3 RGB, 4 RGBA),
/// rows `stride` bytes apart.
struct RasterView {
    const unsigned char* samples = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int components = 0;
};

/// Glyphs smaller than this many pixels are too faint to judge and are taken as inked.
inline constexpr double MIN_INK_SIZE_PX = 6;
/// A pixel this much darker than the brightest one in a glyph's box counts as ink.
inline constexpr int INK_CONTRAST = 40;
inline constexpr int MIN_INK_PIXELS = 3;

/// The number of glyphs — letters, digits and ideographs — whose box in the raster shows no ink.
std::uint32_t count_uninked(const std::vector<Glyph>& glyphs, const RasterView& raster);

/// Narrows an upright box to the ink inside it, as a detector's box hugs the text: a
/// full-width bracket or colon at either end leaves half an em of paper in the glyph's own box,
/// and the font's ascent and descent some above and below. A box without ink stays as it is.
void fit_to_ink(ocr::Detection& box, const RasterView& raster);

}  // namespace tessavel::textlayer
