#pragma once
// The order in which a page's text boxes are read, from their points alone: every reader of a
// page (the engine, the text layer) hands its boxes on in this order.

#include <vector>

#include "ocr/detection.h"

namespace tessavel::ocr {

/// Top to bottom, then left to right: boxes whose vertical centres lie within half a line
/// height of a row's first box share its row. Boxes without points are dropped.
void sort_reading_order(std::vector<Detection>& detections);

}  // namespace tessavel::ocr
