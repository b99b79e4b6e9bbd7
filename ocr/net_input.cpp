#include "ocr/net_input.h"

namespace tessavel::ocr {

void append_normalized(const cv::Mat& image, int width, const cv::Scalar& mean, const cv::Scalar& stddev,
                       Tensor& batch) {
    const int rows = image.rows;
    const std::size_t plane = static_cast<std::size_t>(rows) * width;
    const std::size_t start = batch.values.size();
    batch.values.resize(start + 3 * plane, 0.0f);
    float scale[3];
    float shift[3];
    for (int c = 0; c < 3; ++c) {
        scale[c] = static_cast<float>(1.0 / (255.0 * stddev[c]));
        shift[c] = static_cast<float>(-mean[c] / stddev[c]);
    }
    // One pass over the pixels, each written to its three planes.
    float* const out = batch.values.data() + start;
    for (int y = 0; y < rows; ++y) {
        const auto* in = image.ptr<cv::Vec3b>(y);
        float* const row[3] = {out + static_cast<std::size_t>(y) * width, out + plane + static_cast<std::size_t>(y) * width,
                               out + 2 * plane + static_cast<std::size_t>(y) * width};
        for (int x = 0; x < image.cols; ++x) {
            for (int c = 0; c < 3; ++c) row[c][x] = in[x][c] * scale[c] + shift[c];
        }
    }
}

}  // namespace tessavel::ocr
