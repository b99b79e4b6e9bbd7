#include "ocr/db_postprocess.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {
namespace {

TEST(Unclip, GrowsEverySideByAreaTimesRatioOverPerimeter) {
    const cv::RotatedRect grown = unclip(cv::RotatedRect({50, 20}, {100, 10}, 0), 1.5f);
    // 100 × 10 × 1.5 / 220 = 6.818… on each side.
    EXPECT_NEAR(grown.size.width, 100 + 2 * 1500.0 / 220, 1e-3);
    EXPECT_NEAR(grown.size.height, 10 + 2 * 1500.0 / 220, 1e-3);
    EXPECT_EQ(grown.center, cv::Point2f(50, 20));
}

TEST(BoxScore, IsMeanProbabilityInsideQuad) {
    cv::Mat p(40, 40, CV_32F, cv::Scalar(0.0f));
    p(cv::Rect(10, 10, 20, 10)).setTo(1.0f);
    const Quad inside = {cv::Point2f(10, 10), {29, 10}, {29, 19}, {10, 19}};
    EXPECT_NEAR(box_score(p, inside), 1.0, 1e-6);
    // A quad twice as tall, half of it on zeros.
    const Quad half = {cv::Point2f(10, 10), {29, 10}, {29, 29}, {10, 29}};
    EXPECT_NEAR(box_score(p, half), 0.5, 0.03);
    const Quad outside = {cv::Point2f(100, 100), {120, 100}, {120, 110}, {100, 110}};
    EXPECT_EQ(box_score(p, outside), 0.0f);
}

class DbBoxes : public ::testing::Test {
protected:
    cv::Mat map = cv::Mat(100, 200, CV_32F, cv::Scalar(0.0f));
};

TEST_F(DbBoxes, KernelGrowsBackToTextSizeInReadingCornerOrder) {
    map(cv::Rect(20, 30, 100, 10)).setTo(0.9f);
    const auto boxes = db_boxes(map);
    ASSERT_EQ(boxes.size(), 1u);
    const Quad& q = boxes[0].quad;
    EXPECT_NEAR(boxes[0].score, 0.9, 0.01);
    EXPECT_LT(q[0].x, q[1].x);  // top left, top right
    EXPECT_LT(q[1].y, q[2].y);  // top right, bottom right
    EXPECT_GT(q[2].x, q[3].x);  // bottom right, bottom left
    const float grow = 99 * 9 * 1.5f / (2 * (99 + 9));
    EXPECT_NEAR(q[1].x - q[0].x, 99 + 2 * grow, 1.5);
    EXPECT_NEAR(q[3].y - q[0].y, 9 + 2 * grow, 1.5);
}

TEST_F(DbBoxes, DropsFaintTinyAndSeparatesNeighbours) {
    map(cv::Rect(20, 10, 60, 10)).setTo(0.9f);
    map(cv::Rect(100, 10, 60, 10)).setTo(0.9f);
    map(cv::Rect(20, 50, 60, 10)).setTo(0.45f);  // above binarisation, below box threshold
    map(cv::Rect(20, 80, 2, 2)).setTo(1.0f);     // speck
    const auto boxes = db_boxes(map);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& b : boxes) EXPECT_LT(b.quad[2].y, 30);
}

TEST_F(DbBoxes, TiltedLineKeepsItsAngle) {
    const cv::RotatedRect line({100, 50}, {120, 12}, 10);
    cv::Point2f corners[4];
    line.points(corners);
    std::vector<cv::Point> poly(corners, corners + 4);
    cv::fillConvexPoly(map, poly, cv::Scalar(0.95f));
    const auto boxes = db_boxes(map);
    ASSERT_EQ(boxes.size(), 1u);
    const cv::Point2f top = boxes[0].quad[1] - boxes[0].quad[0];
    EXPECT_NEAR(std::atan2(top.y, top.x) * 180 / CV_PI, 10.0, 1.0);
}

}  // namespace
}  // namespace tessavel::ocr
