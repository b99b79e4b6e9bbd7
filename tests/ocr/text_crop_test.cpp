/*
 * Checks the steps between a detected box and the recogniser's input: cutting, lengthening,
 * scaling and batching crops, and finding the printed area of a page. The pages are small
 * synthetic images, so expected sizes and positions can be worked out by hand.
 */
#include "ocr/text_crop.h"

#include <gtest/gtest.h>

#include "ocr/page_transform.h"
#include "ocr/text_recognizer.h"

namespace tessavel::ocr {
namespace {

// The quad's corners run clockwise from the top left and match the black rectangle exactly, so the
// crop must be nearly all black. The second quad is 30 wide and 120 high and must come out lying
// down.
TEST(CropQuad, WarpsTiltedBoxUprightAndTurnsTallOnes) {
    cv::Mat page(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    page(cv::Rect(50, 40, 120, 30)).setTo(cv::Scalar(0, 0, 0));
    const Quad box = {cv::Point2f(50, 40), {170, 40}, {170, 70}, {50, 70}};
    const cv::Mat crop = crop_quad(page, box);
    EXPECT_EQ(crop.size(), cv::Size(120, 30));
    EXPECT_LT(cv::mean(crop)[0], 10);

    const Quad tall = {cv::Point2f(10, 10), {40, 10}, {40, 130}, {10, 130}};
    EXPECT_EQ(crop_quad(page, tall).size(), cv::Size(120, 30));
}

TEST(CropLine, ReadsAMarginAtBothEndsOfTheText) {
    cv::Mat page(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    page(cv::Rect(40, 45, 6, 6)).setTo(cv::Scalar(0, 0, 0));  // a small mark just before the box
    const Quad box = {cv::Point2f(50, 40), {170, 40}, {170, 70}, {50, 70}};
    // The mark ends at x = 46, short of the box's edge at 50, so the plain crop stays pure white.
    EXPECT_EQ(cv::mean(crop_quad(page, box))[0], 255);
    const cv::Mat line = crop_line(page, box);
    EXPECT_EQ(line.rows, 30);
    EXPECT_EQ(line.cols, 138);  // 120 and 0.3 of the height, 9 px, at each end
    // The line starts at x = 41, so about 5 by 6 pixels of the mark fall into this 14 by 30 strip.
    // That brings its mean to about 237, where blank paper would give 255.
    EXPECT_LT(cv::mean(line(cv::Rect(0, 0, 14, 30)))[0], 240);

    // A lone character and vertical text are read as detected.
    const Quad digit = {cv::Point2f(50, 40), {70, 40}, {70, 70}, {50, 70}};
    EXPECT_EQ(crop_line(page, digit).size(), cv::Size(20, 30));
    const Quad tall = {cv::Point2f(10, 10), {40, 10}, {40, 130}, {10, 130}};
    EXPECT_EQ(crop_line(page, tall).size(), cv::Size(120, 30));
}

// Random pixels and a different width for each of the 40 quads make a swapped or shifted crop show
// up. The slight slant sends them through a real warp.
TEST(CropLines, GiveEachQuadsLineInTheQuadsOrder) {
    cv::Mat page(400, 600, CV_8UC3);
    cv::randu(page, cv::Scalar::all(0), cv::Scalar::all(255));
    std::vector<Quad> quads;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(10 + (i % 5) * 110);
        const float y = static_cast<float>(10 + (i / 5) * 45);
        const float w = static_cast<float>(20 + (i * 7) % 80);
        quads.push_back({cv::Point2f(x, y), {x + w, y + 2}, {x + w, y + 32}, {x, y + 30}});
    }
    const std::vector<cv::Mat> crops = crop_lines(page, quads);
    ASSERT_EQ(crops.size(), quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const cv::Mat one = crop_line(page, quads[i]);
        ASSERT_EQ(crops[i].size(), one.size()) << i;
        // A largest difference of 0 means every pixel is the same as in the single crop.
        EXPECT_EQ(cv::norm(crops[i], one, cv::NORM_INF), 0) << i;
    }
    EXPECT_TRUE(crop_lines(page, {}).empty());
}

// The top edge runs 40 across and 30 down, a length of 50. Half the height of 10 is added at each
// end, giving 60, and the first corner moves back by 5 along that edge, which is 4 and 3.
TEST(Lengthened, GrowsAlongTheTopEdgeOfATiltedQuad) {
    const Quad box = {cv::Point2f(0, 0), {40, 30}, {34, 38}, {-6, 8}};  // 50 long, 10 high
    const Quad longer = lengthened(box, 0.5f);
    EXPECT_NEAR(quad_width(longer), 60, 1e-4);
    EXPECT_NEAR(quad_height(longer), 10, 1e-4);
    EXPECT_NEAR(longer[0].x, -4, 1e-4);
    EXPECT_NEAR(longer[0].y, -3, 1e-4);
}

TEST(ResizeToHeight, KeepsAspectUpToTheCap) {
    const cv::Mat crop(30, 120, CV_8UC3, cv::Scalar(0, 0, 0));
    // 120 * 48 / 30 = 192 fits under the cap; the second crop would be 2000 * 48 / 20 = 4800 wide
    // and is squeezed to 1600.
    EXPECT_EQ(resize_to_height(crop, 48, 1600).size(), cv::Size(192, 48));
    const cv::Mat line(20, 2000, CV_8UC3, cv::Scalar(0, 0, 0));
    EXPECT_EQ(resize_to_height(line, 48, 1600).size(), cv::Size(1600, 48));
}

TEST(BatchesByWidth, GroupSimilarAspectRatios) {
    std::vector<cv::Mat> crops;
    for (int width : {300, 50, 200, 60, 310}) crops.emplace_back(48, width, CV_8UC3);
    // By rising width the indices are 1, 3, 2, 0, 4, cut into pairs with the last one alone. Each
    // batch holds indices into the crops, not the crops themselves.
    const auto batches = batches_by_width(crops, 2);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0], (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(batches[1], (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(batches[2], (std::vector<std::size_t>{4}));
}

TEST(ContentBounds, SkipsBlankPaperAndFindsNothingOnBlankPage) {
    cv::Mat sheet(2339, 1654, CV_8UC3, cv::Scalar(250, 250, 250));
    EXPECT_TRUE(content_bounds(sheet).empty());
    sheet(cv::Rect(100, 200, 800, 40)).setTo(cv::Scalar(30, 30, 30));
    sheet(cv::Rect(1400, 900, 20, 20)).setTo(cv::Scalar(0, 0, 200));  // a red seal mark
    // The bounds must take in both marks, whose far corner is at (1420, 920). A margin is allowed,
    // but less than 100 pixels above the first mark and 80 below the last.
    const cv::Rect bounds = content_bounds(sheet);
    EXPECT_LE(bounds.x, 100);
    EXPECT_LE(bounds.y, 200);
    EXPECT_GE(bounds.br().x, 1420);
    EXPECT_GE(bounds.br().y, 920);
    EXPECT_LT(bounds.br().y, 1000);  // the empty lower half is left out
    EXPECT_GT(bounds.y, 100);
}

// The faded ink at 205 is lighter than the grey paper at 185, so no fixed threshold could pass
// both halves. The point tested is the middle of the printed bar.
TEST(ContentBounds, JudgesInkAgainstThePaper) {
    cv::Mat grey_paper(1000, 800, CV_8UC3, cv::Scalar(185, 185, 185));
    EXPECT_TRUE(content_bounds(grey_paper).empty());
    grey_paper(cv::Rect(300, 400, 200, 30)).setTo(cv::Scalar(120, 120, 120));
    EXPECT_TRUE(content_bounds(grey_paper).contains(cv::Point(400, 415)));

    cv::Mat faded(1000, 800, CV_8UC3, cv::Scalar(250, 250, 250));
    faded(cv::Rect(300, 400, 200, 30)).setTo(cv::Scalar(205, 205, 205));
    EXPECT_TRUE(content_bounds(faded).contains(cv::Point(400, 415)));
}

}  // namespace
}  // namespace tessavel::ocr
