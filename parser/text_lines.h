#pragma once
// The model every finder reads: one OCR box reduced to the centre of its bounding rectangle, its
// half width and its text, in the order the engine reported the boxes (OCR order).

#include <string>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::parser {

struct TextLine {
    double cx = 0;     ///< (smallest x + largest x) / 2
    double cy = 0;     ///< (smallest y + largest y) / 2; grows downwards
    std::string text;  ///< as recognised, not trimmed
    double half_width = 0;  ///< (largest x - smallest x) / 2; 0 for a box known by its centre alone
};

/// The detection's line. The box needs at least one point.
TextLine _center(const ocr::Detection& detection);

/// W: the largest x over every point of every box (the right edge of the rightmost text).
double _page_width(const std::vector<ocr::Detection>& detections);

/// The texts in OCR order joined with one space, nothing added at either end.
std::string _full_text(const std::vector<TextLine>& lines);

}  // namespace tessavel::parser
