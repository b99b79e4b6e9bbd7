#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "ocr/quad.h"

namespace tessavel::ocr {

/// The quad's content warped upright to its own width and height; a crop at least 1.7 times
/// taller than wide is taken as vertical text and turned to run left to right.
cv::Mat crop_quad(const cv::Mat& image, const Quad& quad);

/// What the recogniser reads of a detected line: the quad's content with a margin at both ends
/// of the text, a share of the line's height, so that a small mark at the start of a line (the
/// leading "*" of an e-invoice item name) that the detector's box cut off is read too. Boxes
/// of one character, and of vertical text, are cropped as they are.
cv::Mat crop_line(const cv::Mat& image, const Quad& quad);

/// crop_line of every quad, in the quads' order; the crops are made on all cores.
std::vector<cv::Mat> crop_lines(const cv::Mat& image, const std::vector<Quad>& quads);

/// The quad lengthened at both ends along its top edge by `share` of its height.
Quad lengthened(const Quad& quad, float share);

/// A crop resized to `height`, its width following the aspect ratio, squeezed to `max_width`
/// at most.
cv::Mat resize_to_height(const cv::Mat& crop, int height, int max_width);

/// The width of resize_to_height's result.
int width_at_height(cv::Size crop, int height, int max_width);

}  // namespace tessavel::ocr
