// How the detector cuts a large input into strips: the kept parts tile the input once, each
// strip sees its context beyond the cut, every edge of what it sees falls on the network's
// 32-pixel grid, and the seams go between lines of text.

#include "ocr/text_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {
namespace {

constexpr long long MAX_PIXELS = 2'000'000;
constexpr int OVERLAP = 128;

bool _on_grid(const cv::Rect& r) { return r.x % 32 == 0 && r.y % 32 == 0 && r.width % 32 == 0 && r.height % 32 == 0; }

// Text lines `line` rows high every `pitch` rows down the input, starting at row `first`.
std::vector<int> _printed(cv::Size input, int first, int line, int pitch) {
    std::vector<int> ink(input.height, 0);
    for (int start = first; start < input.height; start += pitch) {
        for (int y = start; y < std::min(input.height, start + line); ++y) ink[y] = 1000;
    }
    return ink;
}

void _expect_tiling(cv::Size input, long long max_pixels, int overlap, const std::vector<DetectorStrip>& strips) {
    const cv::Rect whole({0, 0}, input);
    cv::Mat covered(input, CV_8U, cv::Scalar(0));
    for (const DetectorStrip& s : strips) {
        EXPECT_TRUE(_on_grid(s.seen)) << s.seen;
        EXPECT_EQ(s.seen & whole, s.seen);
        EXPECT_EQ(s.kept & s.seen, s.kept);
        EXPECT_FALSE(s.kept.empty());
        // No strip larger than the limit, unless even the narrowest strip is.
        if (strips.size() > 1) { EXPECT_LE(s.seen.area(), std::max(max_pixels, (256LL + 2 * overlap + 32) * input.width)); }
        covered(s.kept) += 1;
        // Each strip is a band of whole rows; beyond every cut (an edge of the kept part that
        // is no edge of the input) it sees at least the overlap, and less than a grid step more.
        EXPECT_EQ(s.seen.x, 0);
        EXPECT_EQ(s.seen.width, input.width);
        EXPECT_EQ(s.kept.width, input.width);
        if (s.kept.y > 0) {
            EXPECT_GE(s.kept.y - s.seen.y, overlap);
            EXPECT_LT(s.kept.y - s.seen.y, overlap + 32);
        }
        if (s.kept.br().y < whole.height) {
            EXPECT_GE(s.seen.br().y - s.kept.br().y, overlap);
            EXPECT_LT(s.seen.br().y - s.kept.br().y, overlap + 32);
        }
    }
    double lowest = 0, highest = 0;
    cv::minMaxLoc(covered, &lowest, &highest);
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 1);
}

struct StripCase {
    const char* name;
    cv::Size input;
    std::size_t strips;
};

class DetectorStrips : public ::testing::TestWithParam<StripCase> {};

TEST_P(DetectorStrips, TileTheInputOnceWithContextBeyondEachCut) {
    const StripCase& c = GetParam();
    const std::vector<int> blank(c.input.height, 0);
    const std::vector<DetectorStrip> strips = detector_strips(c.input, MAX_PIXELS, OVERLAP, blank);
    ASSERT_EQ(strips.size(), c.strips);
    _expect_tiling(c.input, MAX_PIXELS, OVERLAP, strips);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DetectorStrips,
    ::testing::Values(StripCase{"dense_page_whole", {1664, 1088}, 1},
                      StripCase{"just_under_the_limit_whole", {1984, 992}, 1},
                      StripCase{"landscape_photo_in_two", {2048, 1536}, 2},
                      StripCase{"a4_page_in_two", {1440, 2048}, 2},
                      StripCase{"square_in_three", {2048, 2048}, 3},
                      StripCase{"long_receipt_in_many", {640, 8192}, 3},
                      StripCase{"wide_input_in_many", {8192, 2048}, 7},
                      StripCase{"huge_input_keeps_256_a_strip", {8192, 8192}, 31}),
    [](const auto& info) { return std::string(info.param.name); });

struct SeamCase {
    const char* name;
    cv::Size input;
    long long max_pixels;
    int overlap;
    int first_line;
    int line;
    int pitch;
};

class DetectorSeams : public ::testing::TestWithParam<SeamCase> {};

// Every seam falls in a gap between printed lines, a row or more away from both.
TEST_P(DetectorSeams, FallBetweenLinesOfText) {
    const SeamCase& c = GetParam();
    const std::vector<int> ink = _printed(c.input, c.first_line, c.line, c.pitch);
    const std::vector<DetectorStrip> strips = detector_strips(c.input, c.max_pixels, c.overlap, ink);
    ASSERT_GT(strips.size(), 1u);
    _expect_tiling(c.input, c.max_pixels, c.overlap, strips);
    for (std::size_t k = 1; k < strips.size(); ++k) {
        const int seam = strips[k].kept.y;
        EXPECT_EQ(ink[seam - 2] + ink[seam - 1] + ink[seam] + ink[seam + 1], 0) << "seam " << seam;
    }
}

// Where the gap is in reach, the seam goes to its middle.
TEST(DetectorSeams, GoToTheMiddleOfTheGap) {
    const cv::Size page(1632, 1056);
    const std::vector<int> ink = _printed(page, 40, 30, 52);
    const std::vector<DetectorStrip> strips = detector_strips(page, 1'000'000, 32, ink);
    ASSERT_EQ(strips.size(), 2u);
    const int into_gap = (strips[1].kept.y - 40 - 30) % 52;
    EXPECT_GE(into_gap, 10);
    EXPECT_LE(into_gap, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DetectorSeams,
    ::testing::Values(SeamCase{"dense_landscape_page", {1632, 1056}, 1'000'000, 32, 40, 30, 52},
                      SeamCase{"a4_page", {1440, 2048}, 1'000'000, 64, 100, 24, 60},
                      SeamCase{"landscape_photo", {2048, 1568}, 1'000'000, 64, 7, 40, 70},
                      SeamCase{"long_receipt", {640, 8192}, 1'000'000, 64, 0, 20, 44}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowInk, SumsTheDarknessOfEachRow) {
    cv::Mat page(64, 96, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(page, cv::Rect(10, 20, 30, 4), cv::Scalar(0, 0, 0), cv::FILLED);
    page.row(40).setTo(cv::Scalar(205, 205, 205));
    const std::vector<int> ink = row_ink(page);
    ASSERT_EQ(ink.size(), 64u);
    EXPECT_EQ(ink[19], 0);
    EXPECT_EQ(ink[20], 30 * 3 * 255);
    EXPECT_EQ(ink[23], 30 * 3 * 255);
    EXPECT_EQ(ink[24], 0);
    EXPECT_EQ(ink[40], 96 * 3 * 50);
}

}  // namespace
}  // namespace tessavel::ocr
