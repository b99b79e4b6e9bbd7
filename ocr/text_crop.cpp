#include "ocr/text_crop.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {

cv::Mat crop_quad(const cv::Mat& image, const Quad& quad) {
    const int width = std::max(1, static_cast<int>(std::lround(quad_width(quad))));
    const int height = std::max(1, static_cast<int>(std::lround(quad_height(quad))));
    const cv::Point2f target[4] = {{0, 0}, {static_cast<float>(width), 0},
                                   {static_cast<float>(width), static_cast<float>(height)},
                                   {0, static_cast<float>(height)}};
    const cv::Mat transform = cv::getPerspectiveTransform(quad.data(), target);
    cv::Mat crop;
    cv::warpPerspective(image, crop, transform, cv::Size(width, height), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    if (crop.rows >= 1.5 * crop.cols) cv::rotate(crop, crop, cv::ROTATE_90_COUNTERCLOCKWISE);
    return crop;
}

cv::Mat resize_to_height(const cv::Mat& crop, int height, int max_width) {
    const double ratio = static_cast<double>(crop.cols) / std::max(1, crop.rows);
    const int width = std::clamp(static_cast<int>(std::ceil(height * ratio)), 1, max_width);
    cv::Mat resized;
    cv::resize(crop, resized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    return resized;
}

}  // namespace tessavel::ocr
