#include "ocr/text_crop.h"

#include <gtest/gtest.h>

#include "ocr/page_transform.h"
#include "ocr/text_recognizer.h"

namespace tessavel::ocr {
namespace {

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

TEST(ResizeToHeight, KeepsAspectUpToTheCap) {
    const cv::Mat crop(30, 120, CV_8UC3, cv::Scalar(0, 0, 0));
    EXPECT_EQ(resize_to_height(crop, 48, 1600).size(), cv::Size(192, 48));
    const cv::Mat line(20, 2000, CV_8UC3, cv::Scalar(0, 0, 0));
    EXPECT_EQ(resize_to_height(line, 48, 1600).size(), cv::Size(1600, 48));
}

TEST(BatchesByWidth, GroupSimilarAspectRatios) {
    std::vector<cv::Mat> crops;
    for (int width : {300, 50, 200, 60, 310}) crops.emplace_back(48, width, CV_8UC3);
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
    const cv::Rect bounds = content_bounds(sheet);
    EXPECT_LE(bounds.x, 100);
    EXPECT_LE(bounds.y, 200);
    EXPECT_GE(bounds.br().x, 1420);
    EXPECT_GE(bounds.br().y, 920);
    EXPECT_LT(bounds.br().y, 1000);  // the empty lower half is left out
    EXPECT_GT(bounds.y, 100);
}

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
