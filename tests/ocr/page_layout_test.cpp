#include "ocr/page_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessavel::ocr {
namespace {

Quad _line(float cx, float cy, float width, float height, float degrees) {
    const double a = degrees * CV_PI / 180;
    const cv::Point2f along(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    const cv::Point2f down(-along.y, along.x);
    const cv::Point2f c(cx, cy);
    return {c - along * (width / 2) - down * (height / 2), c + along * (width / 2) - down * (height / 2),
            c + along * (width / 2) + down * (height / 2), c - along * (width / 2) + down * (height / 2)};
}

TEST(Skew, MedianOfLongBoxesIgnoringShortOnes) {
    std::vector<Quad> boxes = {_line(100, 100, 400, 30, 1.5f), _line(100, 200, 300, 30, 1.4f),
                               _line(100, 300, 500, 30, 1.6f), _line(100, 350, 400, 30, 1.5f), _line(100, 400, 300, 30, 9.0f),
                               _line(100, 500, 30, 30, -40.0f)};
    const auto skew = skew_degrees(boxes);
    ASSERT_TRUE(skew);
    EXPECT_NEAR(*skew, 1.5, 0.05);
    EXPECT_NEAR(*skew_degrees({_line(0, 0, 400, 30, -2), _line(0, 50, 400, 30, -2), _line(0, 90, 400, 30, -2)}),
                -2.0, 0.05);
}

TEST(Skew, AbsentWithTooFewLongBoxes) {
    EXPECT_FALSE(skew_degrees({_line(100, 100, 400, 30, 2), _line(100, 200, 40, 30, 0)}));
}

TEST(Sideways, TallLinesOutnumberingWideOnes) {
    std::vector<Quad> turned = {_line(100, 100, 30, 400, 0), _line(200, 100, 30, 300, 0),
                                _line(300, 100, 30, 500, 0), _line(300, 100, 300, 30, 0)};
    EXPECT_TRUE(is_sideways(turned));
    std::vector<Quad> upright = {_line(100, 100, 400, 30, 0), _line(100, 200, 300, 30, 0),
                                 _line(300, 100, 30, 200, 0)};
    EXPECT_FALSE(is_sideways(upright));
}

}  // namespace
}  // namespace tessavel::ocr
