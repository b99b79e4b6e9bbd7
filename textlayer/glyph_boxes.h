#pragma once
// Characters of a page's text layer joined into text boxes as an OCR detector reports them.

#include <vector>

#include "ocr/detection.h"

namespace tessavel::textlayer {

/// One character as extraction found it, in raster pixels (x right, y down).
struct Glyph {
    char32_t c = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< the character's upright box
    double baseline = 0;                    ///< y of its pen position
    double size = 0;                        ///< its font size; stands in for the character height
    int line = 0;                           ///< the extraction line it came from
};

/// Joins glyphs given in extraction order (whitespace glyphs included) into boxes: glyphs on one
/// baseline join while the gap to the next stays small — up to JOIN_IN_LINE character heights
/// within one extraction line, JOIN_ACROSS_LINES between lines (a wider limit there joins a
/// quantity to its unit price) — and lone ideographs spread apart ("金　额", "名　　称") join up
/// to LETTER_SPACED_MAX. A glyph drawn again over itself (fake bold) counts once. Whitespace
/// beside a CJK character is dropped, other whitespace becomes one space; between other
/// glyphs a space stands where whitespace was drawn or the gap exceeds the box's own
/// letter-spacing (its median gap) by a share of the character height. Returns the boxes
/// row by row from the top, each row left to right, each box with score 1; the engine puts
/// them in its own reading order when it reads them back.
std::vector<ocr::Detection> join_glyphs(const std::vector<Glyph>& glyphs);

inline constexpr double JOIN_IN_LINE = 1.5;
inline constexpr double JOIN_ACROSS_LINES = 0.8;
inline constexpr double LETTER_SPACED_MAX = 3.2;

}  // namespace tessavel::textlayer
