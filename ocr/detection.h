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

}  // namespace tessavel::ocr
