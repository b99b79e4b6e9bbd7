#include "ocr/quad.h"

#include <algorithm>
#include <cmath>

namespace tessavel::ocr {

Quad ordered_quad(const cv::RotatedRect& rect) {
    cv::Point2f points[4];
    rect.points(points);
    std::sort(points, points + 4, [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
    // Of the two leftmost points the upper one is the top left; likewise on the right.
    const auto [tl, bl] = points[0].y <= points[1].y ? std::pair{points[0], points[1]} : std::pair{points[1], points[0]};
    const auto [tr, br] = points[2].y <= points[3].y ? std::pair{points[2], points[3]} : std::pair{points[3], points[2]};
    return {tl, tr, br, bl};
}

float quad_width(const Quad& q) {
    return static_cast<float>(std::max(cv::norm(q[1] - q[0]), cv::norm(q[2] - q[3])));
}

float quad_height(const Quad& q) {
    return static_cast<float>(std::max(cv::norm(q[3] - q[0]), cv::norm(q[2] - q[1])));
}

}  // namespace tessavel::ocr
