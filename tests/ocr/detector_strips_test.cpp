// How the detector cuts a large input into strips: the kept parts tile the input once, each
// strip sees its context beyond the cut, and every edge falls on the network's 32-pixel grid.

#include "ocr/text_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessavel::ocr {
namespace {

constexpr long long MAX_PIXELS = 2'000'000;
constexpr int OVERLAP = 128;

struct StripCase {
    const char* name;
    cv::Size input;
    std::size_t strips;
};

class DetectorStrips : public ::testing::TestWithParam<StripCase> {};

bool _on_grid(const cv::Rect& r) { return r.x % 32 == 0 && r.y % 32 == 0 && r.width % 32 == 0 && r.height % 32 == 0; }

TEST_P(DetectorStrips, TileTheInputOnceWithContextBeyondEachCut) {
    const StripCase& c = GetParam();
    const std::vector<DetectorStrip> strips = detector_strips(c.input, MAX_PIXELS, OVERLAP);
    ASSERT_EQ(strips.size(), c.strips);
    const cv::Rect whole({0, 0}, c.input);
    cv::Mat covered(c.input, CV_8U, cv::Scalar(0));
    for (const DetectorStrip& s : strips) {
        EXPECT_TRUE(_on_grid(s.seen) && _on_grid(s.kept)) << s.seen << " " << s.kept;
        EXPECT_EQ(s.seen & whole, s.seen);
        EXPECT_EQ(s.kept & s.seen, s.kept);
        // No strip larger than the limit, unless even the narrowest strip is.
        const long long across = std::min(c.input.width, c.input.height);
        if (strips.size() > 1) { EXPECT_LE(s.seen.area(), std::max(MAX_PIXELS, (256 + 2 * OVERLAP) * across)); }
        covered(s.kept) += 1;
        // Beyond every cut (an edge of the kept part that is no edge of the input) the strip
        // sees the overlap.
        if (s.kept.x > 0) { EXPECT_EQ(s.kept.x - s.seen.x, OVERLAP); }
        if (s.kept.y > 0) { EXPECT_EQ(s.kept.y - s.seen.y, OVERLAP); }
        if (s.kept.br().x < whole.width) { EXPECT_EQ(s.seen.br().x - s.kept.br().x, OVERLAP); }
        if (s.kept.br().y < whole.height) { EXPECT_EQ(s.seen.br().y - s.kept.br().y, OVERLAP); }
    }
    double lowest = 0, highest = 0;
    cv::minMaxLoc(covered, &lowest, &highest);
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DetectorStrips,
    ::testing::Values(StripCase{"dense_page_whole", {1664, 1088}, 1},
                      StripCase{"just_under_the_limit_whole", {1984, 992}, 1},
                      StripCase{"landscape_photo_in_two", {2048, 1536}, 2},
                      StripCase{"a4_page_in_two", {1440, 2048}, 2},
                      StripCase{"square_in_three", {2048, 2048}, 3},
                      StripCase{"long_receipt_in_many", {640, 8192}, 3},
                      StripCase{"wide_input_in_many", {8192, 2048}, 12},
                      StripCase{"huge_input_keeps_256_a_strip", {8192, 8192}, 32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
