/*
 * Checks the helpers that give recognised boxes a centre, a page width and a joined text, and
 * those that find, convert and mend numbers in such text. The geometry tests build their boxes by
 * hand; the number tests are tables in which each row runs as a test of its own. The number
 * pattern is lenient and the conversion strict: ",,," is taken by the first and refused by the
 * second. The tests share no state and can run in any order.
 */
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "parser/numbers.h"
#include "parser/patterns.h"
#include "parser/text_lines.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using tessavel::ocr::Detection;

TEST(TextLinesTest, CentreIsThatOfTheBoundingRectangle) {
    // The x values run from 10 to 111 and the y values from 20 to 61, so the centre is (10 + 111)
    // / 2 = 60.5 and (20 + 61) / 2 = 40.5; halves are kept, not rounded.
    const TextLine upright = _center({{{10, 20}, {111, 20}, {111, 61}, {10, 61}}, "发票", 0.9});
    EXPECT_DOUBLE_EQ(upright.cx, 60.5);
    EXPECT_DOUBLE_EQ(upright.cy, 40.5);
    EXPECT_EQ(upright.text, "发票");
    // Tells the bounding rectangle from the mean of the corners: x runs from 12 to 205, centre
    // 108.5, while the four x values average 108.
    const TextLine tilted = _center({{{12, 30}, {200, 10}, {205, 50}, {15, 70}}, " a ", 0.9});
    EXPECT_DOUBLE_EQ(tilted.cx, 108.5);
    EXPECT_DOUBLE_EQ(tilted.cy, 40);
    EXPECT_EQ(tilted.text, " a ");  // not trimmed
    const TextLine point = _center({{{7, 9}}, "x", 1});
    EXPECT_DOUBLE_EQ(point.cx, 7);
    EXPECT_DOUBLE_EQ(point.cy, 9);
}

TEST(TextLinesTest, PageWidthIsTheRightEdgeOfTheRightmostText) {
    // The largest x belongs to the middle point of the second box, so looking at a box's first or
    // last point alone would miss it.
    const std::vector<Detection> boxes = {{{{10, 5}, {111, 5}, {111, 40}}, "a", 1},
                                          {{{500, 60}, {1580.2, 61}, {900, 90}}, "b", 1}};
    EXPECT_DOUBLE_EQ(_page_width(boxes), 1580.2);
}

TEST(TextLinesTest, FullTextJoinsWithOneSpaceKeepingEmptyTexts) {
    using fixtures::texts;
    // The empty middle text still gets a space on each side, hence two spaces in a row.
    EXPECT_EQ(_full_text(texts({"发票", "", "号码"})), "发票  号码");
    EXPECT_EQ(_full_text(texts({" 单独 "})), " 单独 ");
    EXPECT_EQ(_full_text({}), "");
}

struct NumCase {
    const char* name;
    std::string text;
    std::string taken;  // what the number pattern takes at its leftmost match; "" for none
};

// GoogleTest finds this by the parameter's type, and PrintToStringParamName builds the test's name
// from what it prints. Names must therefore be unique within a table and hold only letters, digits
// and underscores.
void PrintTo(const NumCase& c, std::ostream* os) { *os << c.name; }

class NumberPatternTest : public ::testing::TestWithParam<NumCase> {};

TEST_P(NumberPatternTest, TakesTheLongestRunThenAFraction) {
    const auto m = _num().find(GetParam().text);
    // No match is written as "", so "合计" and an empty expectation compare equal.
    EXPECT_EQ(m ? m->groups[0] : std::string(), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberPatternTest, ::testing::ValuesIn(std::vector<NumCase>{
    {"GroupedWithFraction", "合计1,234.56元", "1,234.56"},
    {"PointWithoutDigitsStaysOut", "12.元", "12"},
    {"SecondPointEnds", "1.2.3", "1.2"},
    {"CommasOnly", ",,,", ",,,"},
    {"FullWidthDigits", "￥１２３.５０", "１２３.５０"},
    {"FullWidthCommaAndStopDoNotCount", "1，234。5", "1"},
    {"NoDigits", "合计", ""},
}), ::testing::PrintToStringParamName());

struct F32Case {
    const char* name;
    std::string text;
    std::optional<double> value;
};

void PrintTo(const F32Case& c, std::ostream* os) { *os << c.name; }

class ToF32Test : public ::testing::TestWithParam<F32Case> {};

TEST_P(ToF32Test, ConvertsOrGivesNoValue) {
    // Compares optionals, so a value of 0 and no value are different results: "0.00" must give 0,
    // "." must give nothing.
    EXPECT_EQ(to_f32(GetParam().text), GetParam().value);
}

// Commas are dropped wherever they stand, so "12,3.4" becomes 123.4. An ASCII space goes too, but
// the ideographic space U+3000 stays and makes the text no number, as do a sign, a currency mark
// or an exponent.
INSTANTIATE_TEST_SUITE_P(Cases, ToF32Test, ::testing::ValuesIn(std::vector<F32Case>{
    {"Grouped", "1,234.56", 1234.56},
    {"AsciiSpaceDropped", "1 234", 1234},
    {"CommasDroppedWherever", "12,3.4", 123.4},
    {"FullWidth", "１２３", 123},
    {"OtherScriptDigits", "٤٥", 45},  // Arabic-Indic
    {"ZeroIsAValue", "0.00", 0},
    {"LeadingPoint", ".5", 0.5},
    {"TrailingPoint", "5.", 5},
    {"CommasOnly", ",,,", std::nullopt},
    {"Empty", "", std::nullopt},
    {"PointOnly", ".", std::nullopt},
    {"TwoPoints", "1.2.3", std::nullopt},
    {"IdeographicSpaceStays", "1\u30002", std::nullopt},
    {"Sign", "-5", std::nullopt},
    {"Yen", "¥5", std::nullopt},
    {"Exponent", "1e5", std::nullopt},
}), ::testing::PrintToStringParamName());

TEST(ToF32Test, OutOfRangeIsInfinityAndTinyIsZero) {
    // 400 nines are far beyond the largest double, about 1.8e308, and give infinity, not "no
    // value". The second text is 1e-401, below the smallest double above zero, and gives 0.
    const std::optional<double> huge = to_f32(std::string(400, '9'));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isinf(*huge));
    EXPECT_EQ(to_f32("0." + std::string(400, '0') + "1"), 0.0);
}

struct MendCase {
    const char* name;
    std::string read;
    std::string mended;
};

void PrintTo(const MendCase& c, std::ostream* os) { *os << c.name; }

class MendThousandsTest : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendThousandsTest, MendsOnlyMarksThatCannotMeanAnythingElse) {
    EXPECT_EQ(mend_thousands(GetParam().read), GetParam().mended);
}

INSTANTIATE_TEST_SUITE_P(Cases, MendThousandsTest, ::testing::ValuesIn(std::vector<MendCase>{
    {"PointForComma", "¥13.089.63", "¥13,089.63"},
    {"TwoMarks", "1.234.567.89", "1,234,567.89"},
    {"CommaBeforeCommaStays", "1,234,567.89", "1,234,567.89"},
    {"RightAsRead", "13,089.63", "13,089.63"},
    {"OnePointStays", "13.089", "13.089"},
    {"TwoDigitsAfterStays", "2024.05.06", "2024.05.06"},
    {"FourDigitsAfterStays", "1.2345.67", "1.2345.67"},
    {"NoDigitAfterTheSecondStays", "13.089.", "13.089."},
    {"NoDigitBeforeStays", ".089.63", ".089.63"},
    {"LastMarkIsTheDecimalOne", "13,089,63", "13,089,63"},
    {"InsideText", "合计¥2.260.00元", "合计¥2,260.00元"},
    {"Empty", "", ""},
}), ::testing::PrintToStringParamName());

}  // namespace
