#pragma once
// Packing BGR pictures into the networks' NCHW float input.

#include <opencv2/core.hpp>

#include "ocr/tensor.h"

namespace tessavel::ocr {

/// Appends one image (CV_8UC3, exactly `width` wide or narrower, right-padded with zeros after
/// normalisation) to a batch tensor: value = (pixel / 255 - mean[c]) / stddev[c].
void append_normalized(const cv::Mat& image, int width, const cv::Scalar& mean, const cv::Scalar& stddev,
                       Tensor& batch);

}  // namespace tessavel::ocr
