#pragma once
// Turning a page image, and the boxes found on it, into the corrected page's pixels.

#include <opencv2/core.hpp>

#include "ocr/quad.h"

namespace tessavel::ocr {

/// The image turned anticlockwise by `degrees` about its centre, on a canvas grown to hold all
/// of it, new areas white: a page skewed by `degrees` comes out level.
cv::Mat rotate_page(const cv::Mat& image, double degrees);

/// The part of a page holding anything clearly darker than its paper, with a margin; empty for a
/// blank page. Detection skips the white margins and the empty half of a half-used sheet.
cv::Rect content_bounds(const cv::Mat& image);

/// A box of a `size` image, as it lies once that image is turned by half a turn.
Quad rotate_quad_half_turn(const Quad& quad, cv::Size size);

}  // namespace tessavel::ocr
