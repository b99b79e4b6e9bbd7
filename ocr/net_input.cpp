#include "ocr/net_input.h"

namespace tessavel::ocr {

void append_normalized(const cv::Mat& image, int width, const cv::Scalar& mean, const cv::Scalar& stddev,
                       Tensor& batch) {
    const int rows = image.rows;
    const std::size_t plane = static_cast<std::size_t>(rows) * width;
    const std::size_t start = batch.values.size();
    batch.values.resize(start + 3 * plane, 0.0f);
    for (int c = 0; c < 3; ++c) {
        const float scale = static_cast<float>(1.0 / (255.0 * stddev[c]));
        const float shift = static_cast<float>(-mean[c] / stddev[c]);
        float* out = batch.values.data() + start + c * plane;
        for (int y = 0; y < rows; ++y) {
            const auto* in = image.ptr<cv::Vec3b>(y);
            float* row = out + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < image.cols; ++x) row[x] = in[x][c] * scale + shift;
        }
    }
}

}  // namespace tessavel::ocr
