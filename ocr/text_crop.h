#pragma once

#include <opencv2/core.hpp>

#include "ocr/quad.h"

namespace tessavel::ocr {

/// The quad's content warped upright to its own width and height; a crop at least 1.5 times
/// taller than wide is taken as vertical text and turned to run left to right.
cv::Mat crop_quad(const cv::Mat& image, const Quad& quad);

/// A crop resized to `height`, its width following the aspect ratio, squeezed to `max_width`
/// at most.
cv::Mat resize_to_height(const cv::Mat& crop, int height, int max_width);

}  // namespace tessavel::ocr
