// The detection side a page's text needs: text that is larger than needed is read smaller, in
// steps of the network's 32-pixel grid; text that needs the page's own size or more, or a
// reduction too small to matter, is read at the limit, as without the rule.

#include "ocr/text_detector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tessavel::ocr {
namespace {

constexpr int LIMIT = 2048;

struct SideCase {
    const char* name;
    int longer;
    float text_height;
    int wanted;
    int side;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class DetectorSideForText : public ::testing::TestWithParam<SideCase> {};

TEST_P(DetectorSideForText, ReadsTheTextAtTheHeightWanted) {
    const SideCase& c = GetParam();
    const int side = detector_side_for_text(c.longer, c.text_height, c.wanted, LIMIT);
    EXPECT_EQ(side, c.side);
    if (side < LIMIT) {
        EXPECT_EQ(side % 32, 0);
        EXPECT_GE(c.text_height * side / c.longer, c.wanted);       // never below the height wanted
        EXPECT_LT(c.text_height * (side - 32) / c.longer, c.wanted);  // the smallest such side
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DetectorSideForText,
    ::testing::Values(SideCase{"page_at_200_dpi_read_at_half", 1890, 22, 11, 960},
                      SideCase{"page_at_300_dpi_read_at_a_third", 2835, 33, 11, 960},
                      SideCase{"two_thirds_for_a_larger_height", 1890, 22, 14, 1216},
                      SideCase{"photo_with_large_text_below_the_limit", 4000, 40, 14, 1408},
                      SideCase{"small_text_needs_the_whole_page", 1247, 14.5f, 14, LIMIT},
                      SideCase{"a_reduction_by_a_tenth_is_not_made", 1890, 22, 20, LIMIT},
                      SideCase{"enlargement_is_the_limit", 978, 8, 14, LIMIT},
                      SideCase{"no_height_is_the_limit", 1890, 0, 14, LIMIT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
