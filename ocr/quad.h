#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace tessavel::ocr {

/// A text box as four corners: top left, top right, bottom right, bottom left.
using Quad = std::array<cv::Point2f, 4>;

/// The quad's corners in that order, from any four points of a rectangle.
Quad ordered_quad(const cv::RotatedRect& rect);

/// Length of the top edge (the text direction) and of the left edge.
float quad_width(const Quad& quad);
float quad_height(const Quad& quad);

}  // namespace tessavel::ocr
