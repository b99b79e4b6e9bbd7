#pragma once

#include <string>
#include <vector>

namespace tessavel::ocr {

/// A point in image pixels: x grows to the right, y downwards. Coordinates may be fractional.
struct Point {
    double x = 0;
    double y = 0;
};

/// One text box the engine found: its corner points (usually four, clockwise from the top
/// left), the recognised text (UTF-8) and the recognition score in [0, 1].
struct Detection {
    std::vector<Point> box;
    std::string text;
    double score = 0;
};

/// Whether a box this tall and wide holds vertical text, two characters or more, as the engine
/// crops it (turned to read). A lone narrow glyph ("1" alone in its cell) comes out of the
/// detector up to 1.6 times as tall as wide on photos, a vertical "备注" from 1.7, and a glyph
/// turned on its side is misread.
inline bool holds_vertical_text(double width, double height) { return height >= 1.7 * width; }

}  // namespace tessavel::ocr
