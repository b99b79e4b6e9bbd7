#include "ocr/page_transform.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {

cv::Mat rotate_page(const cv::Mat& image, double degrees) {
    const cv::Point2f centre(image.cols / 2.0f, image.rows / 2.0f);
    cv::Mat transform = cv::getRotationMatrix2D(centre, degrees, 1.0);
    const cv::Rect2f bounds = cv::RotatedRect(centre, image.size(), static_cast<float>(degrees)).boundingRect2f();
    transform.at<double>(0, 2) += bounds.width / 2.0 - centre.x;
    transform.at<double>(1, 2) += bounds.height / 2.0 - centre.y;
    cv::Mat rotated;
    cv::warpAffine(image, rotated, transform, cv::Size(static_cast<int>(std::ceil(bounds.width)), static_cast<int>(std::ceil(bounds.height))),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    return rotated;
}

Quad rotate_quad_half_turn(const Quad& q, cv::Size size) {
    auto turn = [&](const cv::Point2f& p) {
        return cv::Point2f(static_cast<float>(size.width - 1) - p.x, static_cast<float>(size.height - 1) - p.y);
    };
    return {turn(q[2]), turn(q[3]), turn(q[0]), turn(q[1])};
}

}  // namespace tessavel::ocr
