#pragma once
// The rules' distances are written for a page of about 1700 pixels across (a 200-dpi render of
// an invoice). A photo or scan comes at whatever scale the camera gave, and its lines may still
// slope a little after the engine turned the page straight. Its boxes are brought into the
// rules' frame first, measured from the page's own text.

#include <vector>

#include "ocr/detection.h"

namespace tessavel::parser {

struct PageFrame {
    double scale = 1;         ///< page pixels per pixel of the rules' frame
    double tilt_radians = 0;  ///< the slope of the text's lines; positive when they run downwards

    bool identity() const { return scale == 1 && tilt_radians == 0; }
};

/// Measures the page: its line height and its text's extent against a 200-dpi page for the
/// scale, the median slope of its long boxes for the tilt. Pages near the rules' own scale,
/// or with too little text to tell, keep scale 1; level pages keep tilt 0.
PageFrame measure_frame(const std::vector<ocr::Detection>& detections);

/// The boxes turned level and scaled into the rules' frame.
std::vector<ocr::Detection> in_rule_frame(std::vector<ocr::Detection> detections, const PageFrame& frame);

}  // namespace tessavel::parser
