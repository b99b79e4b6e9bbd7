/*
 * Normalises pictures into the batch tensor a network takes. A caller shapes the batch, asks for
 * the span of one item and has a picture written into it, repeating the last two steps for each
 * item. The item length comes from the tensor's own shape and buffer, so shaping must come first,
 * and a span must not be used after a later shaping that moves the buffer.
 */
#include "ocr/net_input.h"

#include <algorithm>

#include <opencv2/core/utility.hpp>

#include "common/error.h"

namespace tessavel::ocr {

namespace {

// A detector input (millions of pixels) is split across the cores by rows; a line crop is
// smaller than the cost of handing it out.
constexpr double PIXELS_PER_STRIPE = 256 * 1024;

}  // namespace

void write_normalized(const cv::Mat& image, int width, const cv::Scalar& mean, const cv::Scalar& stddev,
                      std::span<float> out) {
    const int rows = image.rows;
    const std::size_t plane = static_cast<std::size_t>(rows) * width;
    // Everything below writes through raw pointers, so these checks keep it inside `out`; a wider
    // image would spill each row into the next.
    if (image.type() != CV_8UC3 || image.cols > width || out.size() != 3 * plane) {
        throw OcrError("OCR 网络输入的尺寸不符");
    }
    float scale[3];
    float shift[3];
    for (int c = 0; c < 3; ++c) {
        // The formula rearranged to one multiplication and one addition per value. With mean 0.5
        // and stddev 0.5, scale is 1/127.5 and shift is -1, so pixel 0 becomes -1 and 255 becomes
        // 1. Index c follows the image's own channel order; nothing is swapped.
        scale[c] = static_cast<float>(1.0 / (255.0 * stddev[c]));
        shift[c] = static_cast<float>(-mean[c] / stddev[c]);
    }
    // One pass over the pixels, each written to its three planes.
    float* const planes = out.data();
    auto normalize_rows = [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            const auto* in = image.ptr<cv::Vec3b>(y);
            const std::size_t offset = static_cast<std::size_t>(y) * width;
            float* const row[3] = {planes + offset, planes + plane + offset, planes + 2 * plane + offset};
            for (int x = 0; x < image.cols; ++x) {
                for (int c = 0; c < 3; ++c) row[c][x] = in[x][c] * scale[c] + shift[c];
            }
            // Zero here is a normalised value: with a mean of 0.5 the padding stands for mid-grey,
            // not black.
            for (int c = 0; c < 3; ++c) std::fill(row[c] + image.cols, row[c] + width, 0.0f);
        }
    };
    const double stripes = static_cast<double>(image.total()) / PIXELS_PER_STRIPE;
    // Below 524288 pixels the calling thread does the work; 1000 × 1000 gives about 3.8 stripes
    // and is shared out. Stripes cover separate rows of each plane, so they need no lock.
    if (stripes < 2) {
        normalize_rows(cv::Range(0, rows));
    } else {
        cv::parallel_for_(cv::Range(0, rows), normalize_rows, stripes);
    }
}

void shape_batch(Tensor& batch, std::size_t count, int rows, int width) {
    batch.shape = {static_cast<int64_t>(count), 3, rows, width};
    batch.values.resize(count * 3 * static_cast<std::size_t>(rows) * width);
}

std::span<float> batch_item(Tensor& batch, std::size_t i) {
    // A batch of 4 × 3 × 48 × 320 holds 184320 values, so an item is 46080 and item 2 starts at
    // 92160. The batch must have at least one item.
    const std::size_t item = batch.values.size() / static_cast<std::size_t>(batch.shape.at(0));
    return std::span(batch.values).subspan(i * item, item);
}

}  // namespace tessavel::ocr
