#pragma once
// Packing BGR pictures into the networks' NCHW float input.

#include <span>

#include <opencv2/core.hpp>

#include "ocr/tensor.h"

namespace tessavel::ocr {

/// Writes one image (CV_8UC3, exactly `width` wide or narrower) as the three planes of one
/// batch item, `out` holding exactly 3 × rows × `width` values: value = (pixel / 255 - mean[c]) /
/// stddev[c], the columns beyond the image zero. Every value of `out` is written, so a buffer
/// reused from an earlier input needs no clearing first.
void write_normalized(const cv::Mat& image, int width, const cv::Scalar& mean, const cv::Scalar& stddev,
                      std::span<float> out);

/// Shapes `batch` as `count` items of 3 × `rows` × `width`, keeping its buffer: nothing is
/// cleared, as write_normalized then writes each item whole.
void shape_batch(Tensor& batch, std::size_t count, int rows, int width);

/// The values of item `i` of a batch shaped by shape_batch.
std::span<float> batch_item(Tensor& batch, std::size_t i);

}  // namespace tessavel::ocr
