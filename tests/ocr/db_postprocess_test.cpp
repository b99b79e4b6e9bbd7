/*
 * Checks how a map of text probabilities becomes scored boxes. The two small steps come first:
 * growing a rotated rectangle and averaging the map inside a quad. The fixture then paints bright
 * rectangles on a zero map as kernels and hands it to db_boxes, so the expected sizes follow from
 * the painted pixels by the same growth formula. Faint areas, specks, lone glyphs and tilt follow.
 */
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
    // The corners name the last painted pixels, not the edges past them: Rect(10, 10, 20, 10)
    // covers columns 10 to 29 and rows 10 to 19.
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
    // A kernel of 100 × 10 pixels measures 99 × 9 between its outer pixel centres, so each side
    // moves out by 99 × 9 × 1.5 / 216 ≈ 6.19 and the box becomes about 111.4 × 21.4.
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
    // Both bright bars end at row 19 and grow by about 5.9, to roughly 25; a box from the faint
    // bar or the speck would lie below 30.
    for (const auto& b : boxes) EXPECT_LT(b.quad[2].y, 30);
}

TEST_F(DbBoxes, LoneNarrowGlyphGetsABoxAsTallAsTheLines) {
    map(cv::Rect(20, 10, 60, 10)).setTo(0.9f);   // a line of text
    map(cv::Rect(20, 40, 60, 10)).setTo(0.9f);   // another
    map(cv::Rect(150, 41, 1, 4)).setTo(0.8f);    // the kernel of a lone "1"
    map(cv::Rect(150, 80, 1, 2)).setTo(1.0f);    // a short stroke: a speck
    map(cv::Rect(100, 80, 4, 1)).setTo(1.0f);    // a flat dash
    map(cv::Rect(40, 12, 1, 4)).setTo(0.0f);     // a gap inside the first line stays a part of it
    const auto boxes = db_boxes(map);
    ASSERT_EQ(boxes.size(), 3u);
    const Quad& glyph = boxes[2].quad;
    // About 20.7, the grown height of a 60 × 10 bar; the glyph's own four rows would give far
    // less.
    const float line = 9 + 2 * (59 * 9 * 1.5f / (2 * (59 + 9)));
    EXPECT_NEAR((glyph[0].x + glyph[1].x) / 2, 150.5, 1.0);
    EXPECT_NEAR((glyph[0].y + glyph[3].y) / 2, 43, 1.0);
    EXPECT_NEAR(glyph[3].y - glyph[0].y, line, 1.0);
    EXPECT_GT(glyph[1].x - glyph[0].x, 0.5 * line);
}

TEST_F(DbBoxes, LoneGlyphAloneOnThePageIsNoBox) {
    // The same kernel as in the test above, but with no line on the map to lend it a height.
    map(cv::Rect(150, 41, 1, 4)).setTo(0.8f);
    EXPECT_TRUE(db_boxes(map).empty());
}

TEST_F(DbBoxes, FaintLoneGlyphIsDropped) {
    map(cv::Rect(20, 10, 60, 10)).setTo(0.9f);
    map(cv::Rect(150, 41, 1, 4)).setTo(0.5f);
    EXPECT_EQ(db_boxes(map).size(), 1u);
}

TEST_F(DbBoxes, TiltedLineKeepsItsAngle) {
    const cv::RotatedRect line({100, 50}, {120, 12}, 10);
    cv::Point2f corners[4];
    line.points(corners);
    std::vector<cv::Point> poly(corners, corners + 4);
    cv::fillConvexPoly(map, poly, cv::Scalar(0.95f));
    const auto boxes = db_boxes(map);
    ASSERT_EQ(boxes.size(), 1u);
    // From top left to top right; image y points down, so a positive angle is a clockwise tilt.
    const cv::Point2f top = boxes[0].quad[1] - boxes[0].quad[0];
    EXPECT_NEAR(std::atan2(top.y, top.x) * 180 / CV_PI, 10.0, 1.0);
}

}  // namespace
}  // namespace tessavel::ocr
