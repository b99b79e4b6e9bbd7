/*
 * Builds text-line boxes of known centre, size and tilt and checks what the layout functions
 * measure from them. `_line` makes one box and `_lines` stacks level ones, so the expected skew,
 * orientation and text height follow from the numbers in each test. Skew and text height come back
 * as optionals, and inputs with a single long box expect no value.
 */
#include "ocr/page_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessavel::ocr {
namespace {

// Corners run top left, top right, bottom right, bottom left in the box's own frame, so the first
// edge follows the text whatever the tilt. With y pointing down, positive degrees turn the box
// clockwise on the page.
Quad _line(float cx, float cy, float width, float height, float degrees) {
    const double a = degrees * CV_PI / 180;
    const cv::Point2f along(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    const cv::Point2f down(-along.y, along.x);
    const cv::Point2f c(cx, cy);
    return {c - along * (width / 2) - down * (height / 2), c + along * (width / 2) - down * (height / 2),
            c + along * (width / 2) + down * (height / 2), c - along * (width / 2) + down * (height / 2)};
}

TEST(Skew, MedianOfLongBoxesIgnoringShortOnes) {
    // The five long boxes sort to 1.4, 1.5, 1.5, 1.6 and 9.0, so the median is 1.5, while their
    // mean would be 3.0.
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
    // Three tall boxes against one wide one; the upright page below has two wide against one tall.
    std::vector<Quad> turned = {_line(100, 100, 30, 400, 0), _line(200, 100, 30, 300, 0),
                                _line(300, 100, 30, 500, 0), _line(300, 100, 300, 30, 0)};
    EXPECT_TRUE(is_sideways(turned));
    std::vector<Quad> upright = {_line(100, 100, 400, 30, 0), _line(100, 200, 300, 30, 0),
                                 _line(300, 100, 30, 200, 0)};
    EXPECT_FALSE(is_sideways(upright));
}

struct TextHeightCase {
    const char* name;
    std::vector<Quad> boxes;
    std::optional<float> height;
};

void PrintTo(const TextHeightCase& c, std::ostream* os) { *os << c.name; }

class SmallTextHeight : public ::testing::TestWithParam<TextHeightCase> {};

TEST_P(SmallTextHeight, TenthOfTheLongBoxesFromTheLowest) {
    const TextHeightCase& c = GetParam();
    const std::optional<float> height = small_text_height(c.boxes);
    // Ends the test when only one side has a value, so `*c.height` below is not read from an empty
    // optional.
    ASSERT_EQ(height.has_value(), c.height.has_value());
    if (height) EXPECT_NEAR(*height, *c.height, 0.01);
}

std::vector<Quad> _lines(std::initializer_list<float> heights) {
    std::vector<Quad> boxes;
    float y = 0;
    for (float h : heights) boxes.push_back(_line(500, y += 50, 400, h, 0));
    return boxes;
}

const TextHeightCase TEXT_HEIGHT_CASES[] = {
    {"one_size", _lines({22, 22, 22, 22}), 22.0f},
    // Ten lines: the second lowest is a tenth of them from the lowest, so one stray low box is passed by.
    {"labels_among_body_text", _lines({9, 18, 18, 24, 24, 24, 24, 24, 24, 24}), 18.0f},
    {"turned_page_same_height", {_line(100, 100, 400, 20, 1.5f), _line(100, 200, 300, 20, 1.5f), _line(100, 300, 500, 20, 1.5f)}, 20.0f},
    // Single characters and vertical labels do not tell the text's height.
    {"short_boxes_left_out", [] {
         // Counting all nine boxes would make 10 the lowest height; 30 comes out only if the
         // squares and the tall label are dropped first.
         std::vector<Quad> boxes = _lines({30, 30, 30});
         for (int i = 0; i < 5; ++i) boxes.push_back(_line(50, 100.0f * i, 10, 10, 0));
         boxes.push_back(_line(700, 300, 25, 90, 0));
         return boxes;
     }(), 30.0f},
    {"too_few_long_boxes", {_line(100, 100, 400, 20, 0), _line(100, 200, 40, 30, 0)}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, SmallTextHeight, ::testing::ValuesIn(TEXT_HEIGHT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
