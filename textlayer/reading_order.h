#pragma once
// The order in which the OCR engine reports its boxes.

#include <vector>

#include "ocr/detection.h"

namespace tessavel::textlayer {

/// Boxes whose top-left corners lie within this many pixels vertically count as one row.
inline constexpr double ROW_TOLERANCE_PX = 10;

/// Sorts top to bottom by the first corner, then left to right within a row.
void sort_reading_order(std::vector<ocr::Detection>& boxes);

}  // namespace tessavel::textlayer
