#include "ocr/character_joining.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessavel::ocr {
namespace {

struct Box {
    float left, top, right, bottom;
};

ScoredQuad _scored(const Box& b, float score = 0.9f) {
    return {Quad{cv::Point2f(b.left, b.top), {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}}, score};
}

// Every box here is level, so its corners are its extent, top left first.
Box _extent(const Quad& q) { return {q[0].x, q[0].y, q[2].x, q[2].y}; }

struct JoinCase {
    const char* label;
    std::vector<Box> boxes;
    std::vector<Box> joined;  // what comes out, in order
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.label; }

class JoinSplitCharacters : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinSplitCharacters, JoinsRunsOfSingleCharactersOnly) {
    const JoinCase& c = GetParam();
    std::vector<ScoredQuad> boxes;
    for (const Box& b : c.boxes) boxes.push_back(_scored(b));
    const std::vector<ScoredQuad> out = join_split_characters(boxes);
    ASSERT_EQ(out.size(), c.joined.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Box got = _extent(out[i].quad);
        EXPECT_NEAR(got.left, c.joined[i].left, 0.5) << i;
        EXPECT_NEAR(got.top, c.joined[i].top, 0.5) << i;
        EXPECT_NEAR(got.right, c.joined[i].right, 0.5) << i;
        EXPECT_NEAR(got.bottom, c.joined[i].bottom, 0.5) << i;
    }
}

// Geometries as the detector gives them on photos of the older VAT form read at two thirds.
INSTANTIATE_TEST_SUITE_P(
    Boxes, JoinSplitCharacters,
    ::testing::Values(
        JoinCase{"column_label_of_three", {{129, 611, 148, 630}, {130, 629, 147, 647}, {128, 646, 147, 666}},
                 {{128, 611, 148, 666}}},
        JoinCase{"column_label_whose_boxes_overlap", {{1492, 1149, 1527, 1189}, {1489, 1181, 1527, 1222}},
                 {{1489, 1149, 1527, 1222}}},
        JoinCase{"letter_spaced_word", {{168, 241, 188, 258}, {204, 240, 232, 259}}, {{168, 240, 232, 259}}},
        JoinCase{"character_and_its_colon_box", {{331, 463, 359, 491}, {396, 462, 441, 493}}, {{331, 462, 441, 493}}},
        JoinCase{"wide_spaced_total_label", {{435, 962, 464, 993}, {510, 959, 539, 990}}, {{435, 959, 539, 993}}},
        // A table's units one row above the other stand apart by a quarter of a box.
        JoinCase{"units_in_tight_rows", {{1021, 725, 1059, 766}, {1021, 776, 1059, 813}},
                 {{1021, 725, 1059, 766}, {1021, 776, 1059, 813}}},
        JoinCase{"narrow_digit_under_a_number", {{1258, 724, 1301, 766}, {1268, 771, 1299, 813}},
                 {{1258, 724, 1301, 766}, {1268, 771, 1299, 813}}},
        // Two headings of two characters each, read small, are as wide as a character and its colon.
        JoinCase{"two_character_headings", {{576, 414, 609, 436}, {644, 415, 678, 437}},
                 {{576, 414, 609, 436}, {644, 415, 678, 437}}},
        // A table's units in rows that touch, each level with its row's amount: cells, not a label.
        JoinCase{"units_column_of_a_table",
                 {{1184, 911, 1227, 959}, {1178, 950, 1235, 1009}, {1184, 1002, 1227, 1050},
                  {1400, 915, 1500, 955}, {1400, 960, 1500, 1000}, {1400, 1006, 1500, 1046}},
                 {{1184, 911, 1227, 959}, {1178, 950, 1235, 1009}, {1184, 1002, 1227, 1050},
                  {1400, 915, 1500, 955}, {1400, 960, 1500, 1000}, {1400, 1006, 1500, 1046}}},
        // The form's rows beside a label are spaced as its rows, not as its characters.
        JoinCase{"label_column_beside_its_rows",
                 {{129, 611, 148, 630}, {130, 629, 147, 647}, {128, 646, 147, 666}, {165, 605, 400, 624},
                  {165, 640, 254, 661}},
                 {{128, 611, 148, 666}, {165, 605, 400, 624}, {165, 640, 254, 661}}},
        // A line beside a character is a line of its own; so is a character far along the row.
        JoinCase{"character_beside_a_line", {{100, 100, 120, 120}, {125, 100, 300, 120}},
                 {{100, 100, 120, 120}, {125, 100, 300, 120}}},
        JoinCase{"characters_columns_apart", {{864, 545, 893, 579}, {1059, 545, 1076, 579}},
                 {{864, 545, 893, 579}, {1059, 545, 1076, 579}}},
        // A character half as high is not the word's (a mark, a superscript).
        JoinCase{"characters_of_unlike_size", {{100, 100, 120, 120}, {125, 100, 135, 110}},
                 {{100, 100, 120, 120}, {125, 100, 135, 110}}},
        JoinCase{"rows_off_each_other", {{100, 100, 120, 120}, {125, 112, 145, 132}},
                 {{100, 100, 120, 120}, {125, 112, 145, 132}}},
        // A column's characters are not also joined along a row to the word beside them.
        JoinCase{"column_beside_a_spaced_word",
                 {{129, 611, 148, 630}, {130, 629, 147, 647}, {165, 611, 185, 630}, {200, 611, 220, 630}},
                 {{129, 611, 148, 647}, {165, 611, 220, 630}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JoinSplitCharacters, JoinedBoxTakesTheFirstsPlaceAndTheLowestScore) {
    const std::vector<ScoredQuad> boxes = {_scored({10, 10, 200, 30}, 0.95f), _scored({100, 100, 120, 120}, 0.8f),
                                           _scored({300, 10, 500, 30}, 0.9f), _scored({135, 100, 155, 120}, 0.7f)};
    const std::vector<ScoredQuad> out = join_split_characters(boxes);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].quad, boxes[0].quad);
    EXPECT_NEAR(_extent(out[1].quad).right, 155, 0.5);
    EXPECT_FLOAT_EQ(out[1].score, 0.7f);
    EXPECT_EQ(out[2].quad, boxes[2].quad);
}

TEST(JoinSplitCharacters, NoBoxesNoneOut) { EXPECT_TRUE(join_split_characters({}).empty()); }

}  // namespace
}  // namespace tessavel::ocr
