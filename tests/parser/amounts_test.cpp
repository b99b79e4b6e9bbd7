/*
 * Checks how the grand total is chosen from a page's text and the positions of its lines. The
 * cases rank three sources: the figures after the 小写 label, then the largest yen amount, then a
 * bare number on the row of a total label. A later source counts only when the earlier ones leave
 * the question open. Each case lists its lines in reading order, which matters where several
 * numbers qualify.
 */
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/finders.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// An empty total means that no source may give a value; a total of 0 is a real result, which only
// the labelled figures yield here.
struct TotalCase {
    const char* name;
    std::vector<L> lines;
    std::optional<double> total;
};

void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class GrandTotalTest : public ::testing::TestWithParam<TotalCase> {};

// Text and positions come from the same page lines, so a case can let the sources compete by
// placing rival amounts.
TEST_P(GrandTotalTest, FirstStrategyThatYieldsDecides) {
    const auto lines = page(GetParam().lines);
    EXPECT_EQ(_find_total(_full_text(lines), lines), GetParam().total);
}

// A total row with no amount in figures and no yen amount on the page.
std::vector<L> total_row(bool with_amount) {
    // The label stands at height 600. The 130.00 at 630 is listed before the right amount but lies
    // too far below to share its row; 1,130.00 at 615 is near enough.
    std::vector<L> lines = {{"合 计", 150, 600}, {"备注", 700, 605}, {"130.00", 1300, 630}};
    // Without this line the zero yen amount is the only figure left near the label, and it must
    // not become the total.
    if (with_amount) lines.push_back({"1,130.00", 1500, 615});
    lines.push_back({"¥ 0.00", 1300, 610});
    return lines;
}

// The row's reach is open at 22: a number at 621.9 belongs to a label at 600, one at 622 does not.
// Labelled figures made of commas alone end the search with no value, but a label with no number
// lets ¥500.00 win. In 13.089.63 the last point is the decimal one, giving 13089.63. Full-width
// １，１３０.５ gives 1, as the full-width comma ends the number.
INSTANTIATE_TEST_SUITE_P(Cases, GrandTotalTest, ::testing::ValuesIn(std::vector<TotalCase>{
    {"InFiguresBeatsLargerYen",
     {{"¥9,999.00", 900, 500}, {"价税合计（大写）壹仟壹佰叁拾圆整", 300, 700}, {"（小写）¥1,130.00", 1300, 700}}, 1130},
    {"AsciiParenthesesAndQuestionMark", {{"(小写)?1,130.00", 1300, 700}}, 1130},
    {"MixedParenthesesFullWidthYen", {{"(小写）￥ 1,130.00元", 1300, 700}}, 1130},
    {"InFiguresAcrossBoxes", {{"价税合计（小写）", 1000, 700}, {"¥1,130.00", 1300, 700}}, 1130},
    {"InFiguresIdeographicSpace", {{"（小写）\u3000¥\u30001130", 1300, 700}}, 1130},
    {"InFiguresFullWidthDigits", {{"（小写）¥１，１３０.５", 1300, 700}}, 1},
    {"InFiguresZeroIsAValue", {{"（小写）¥0.00", 1300, 700}, {"¥500.00", 900, 500}}, 0},
    {"InFiguresCommasOnlyStopsTheSearch", {{"（小写）¥,,", 1300, 700}, {"¥500.00", 900, 500}}, std::nullopt},
    {"InFiguresWithoutNumberFallsThrough", {{"（小写）¥", 1300, 700}, {"¥500.00", 900, 500}}, 500},
    {"LargestYenAmount", {{"¥100.00", 900, 400}, {"单价￥25.00 ￥1,130.00", 900, 500}, {"¥0.00", 900, 600}}, 1130},
    {"YenAmountNumberEndsWherePatternEnds", {{"¥12.5元", 900, 400}, {"￥ 7", 900, 500}}, 12.5},
    {"YenZeroAndCommasDropped", {{"¥0.00", 900, 400}, {"¥,", 900, 500}, {"合计", 100, 700}, {"30", 900, 710}}, 30},
    {"TotalRow", total_row(true), 1130},
    {"TotalRowZeroIsNoValue", total_row(false), std::nullopt},
    {"TotalRowExactly22Away", {{"价税合计", 150, 600}, {"88.00", 1300, 622}}, std::nullopt},
    {"TotalRowJustInside", {{"价税合计", 150, 600}, {"88.00", 1300, 621.9}}, 88},
    {"TotalRowAbove", {{"金额合计", 150, 600}, {"88.00", 1300, 580}}, 88},
    {"TotalRowNothingMayFollow", {{"合计", 150, 600}, {"12.5元", 1300, 600}}, std::nullopt},
    {"TotalRowSpacesInside", {{"合\u3000计", 150, 600}, {"1 2 . 5", 1300, 600}}, 12.5},
    {"TotalRowFirstLineThatHasOne",
     {{"合计", 150, 600}, {"小计", 150, 300}, {"7", 900, 305}, {"9", 900, 605}}, 9},
    {"TotalRowFirstQualifyingInOcrOrder", {{"合计", 150, 600}, {"5", 1300, 610}, {"6", 900, 590}}, 5},
    {"TotalLineItselfNeverQualifies", {{"合计", 150, 600}}, std::nullopt},
    {"Nothing", {{"发票", 150, 600}}, std::nullopt},
    // Photos misread the marks and signs around the figures.
    {"InFiguresPointForThousandsMark", {{"（小写）¥13.089.63", 1300, 700}}, 13089.63},
    {"InFiguresYenReadAsV", {{"（小写）", 1000, 700}, {"V1,130.00", 1300, 700}}, 1130},
    {"InFiguresYenReadAsY", {{"（小写）Y1,130.00", 1300, 700}}, 1130},
    {"InFiguresClosingParenthesisLost", {{"（小写", 1000, 700}, {"¥37,100.00", 1300, 700}}, 37100},
    {"InFiguresOpeningParenthesisLost", {{"¥9,999.00", 900, 500}, {"小写）", 1000, 700}, {"¥1,130.00", 1300, 700}}, 1130},
    // The label read as the form's words are.
    {"InFiguresLabelMisreadAsTheRecogniserDoes", {{"¥9,999.00", 900, 500}, {"（小号）¥1,130.00", 1300, 700}}, 1130},
    {"InFiguresLabelLostACharacter", {{"¥9,999.00", 900, 500}, {"（小）", 1000, 700}, {"1,130.00", 1300, 700}}, 1130},
    {"WordsLabelMisreadIsNoFiguresLabel", {{"¥9,999.00", 900, 500}, {"（大）1,130.00", 1300, 700}}, 9999},
    {"YenAmountPointForThousandsMark", {{"¥2.260.00", 1300, 700}, {"¥260.00", 900, 700}}, 2260},
    {"TotalRowPointForThousandsMark", {{"合计", 150, 600}, {"2.260.00", 1300, 600}}, 2260},
}), ::testing::PrintToStringParamName());

}  // namespace
