/*
 * Feeds small made-up pages to the item table reader and compares what comes back. A page is a
 * list of fixture boxes, with text, position and sometimes width, which page() turns into the
 * parser's lines; builder functions put headings above a case's body and a totals line below. One
 * suite compares name, quantity and amount from _find_items, another the remaining columns and the
 * totals row's sums from _read_item_table, and claim is tested by itself. Many positions stand
 * just inside or outside a limit, 22 for a row or 175 for a column, so moving a box can change
 * what its case proves.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/finders.h"
#include "parser/line_geometry.h"
#include "page_lines.h"

namespace tessavel::parser {
// Items print as (name, qty, amount) in failure messages.
void PrintTo(const LineItem& item, std::ostream* os) {
    *os << "(" << ::testing::PrintToString(item.name) << ", " << ::testing::PrintToString(item.qty) << ", "
        << item.amount << ")";
}
// Lives in the namespace of LineItem so that the comparison inside EXPECT_EQ finds it, also for
// the elements of a vector. Model, unit, unit price, rate and tax are left out: two items that
// differ only there compare equal here, and LineColumnsTest checks those fields.
bool operator==(const LineItem& a, const LineItem& b) {
    // The quantity is compared as text, so "2.00" and "2" differ, and the amount as an exact
    // double without tolerance.
    return a.name == b.name && a.qty == b.qty && a.amount == b.amount;
}
}  // namespace tessavel::parser

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;
using Items = std::vector<LineItem>;

// Headings, two items over five rows, a note, the totals.
std::vector<L> paper_and_installation(bool with_installation_amount = true) {
    std::vector<L> lines = {
        {"货物或服务名称", 130, 240}, {"数量", 450, 240}, {"单价", 560, 240}, {"金额", 700, 240},
        {"税额", 880, 240},         {"打印纸", 150, 290}, {"10", 452, 288},  {"25.00", 560, 288},
        {"250.00", 701, 291},       {"A4", 310, 311},     {"设备安装", 150, 350}, {"调试费", 150, 390},
        {"1", 450, 392},            {"800.00", 690, 392}, {"64.00", 875, 392}, {"含上门服务", 150, 440},
        {"说明：", 150, 470},        {"合\u3000计", 150, 520}, {"价税合计（大写）", 150, 580}};
    // Index 13 is the "800.00" of the row at y 392, counted from 0 with the headings included. A
    // line added before it in the list would make this erase another one.
    if (!with_installation_amount) lines.erase(lines.begin() + 13);
    return lines;
}

TEST(LineItemsTest, TwoItemsFromFiveRows) {
    // The row at 288 gives "打印纸" with 10 and 250. "设备安装" has no amount, so its name waits and goes
    // in front of "调试费", whose row has 1 and 800. "含上门服务" comes after the last item and is
    // appended to it. "A4" has no ideograph and "说明：" ends in a colon, so neither adds to a name.
    EXPECT_EQ(_find_items(page(paper_and_installation())),
              (Items{{"打印纸", "10", 250}, {"设备安装调试费含上门服务", "1", 800}}));
}

TEST(LineItemsTest, WithoutTheInstallationAmountOneItem) {
    // With 800.00 gone, the row of "调试费" claims no amount: 64.00 is 175 away, just out of reach.
    // It becomes a row with only a name, and since no item follows, all three waiting names are
    // appended to "打印纸". The quantity 1 goes with the row and 10 stays.
    EXPECT_EQ(_find_items(page(paper_and_installation(false))), (Items{{"打印纸设备安装调试费含上门服务", "10", 250}}));
}

// Moves one box across the row limit: 309 is 21 below the first row's y 288, where 311 was 23.
TEST(LineItemsTest, LineAt309JoinsTheFirstRow) {
    auto lines = paper_and_installation();
    lines[9].cy = 309;  // "A4": within 22 of row A's first line, still no name (no ideograph)
    // The result is that of the first test: whether "A4" stands in the first row or alone, it adds
    // nothing to a name.
    EXPECT_EQ(_find_items(page(lines)), (Items{{"打印纸", "10", 250}, {"设备安装调试费含上门服务", "1", 800}}));
    lines[9].text = "A4纸张";  // an ideograph makes it a name, and the longest of row A
    // "A4纸张" has four characters and "打印纸" three, so the new text takes over as the row's name.
    // Only the first name is compared, as the change does not concern the second item.
    EXPECT_EQ(_find_items(page(lines)).front().name, "A4纸张");
}

struct ItemsCase {
    // Must be unique within its suite and a valid part of a test name; the same name may come back
    // under another suite's prefix.
    const char* name;
    std::vector<L> lines;
    // Compared in order. Items follow the page from top to bottom, and with two tables side by
    // side the left one's come first. An empty list means that no table was found or that none of
    // its rows became an item; the two are not told apart.
    Items items;
};
void PrintTo(const ItemsCase& c, std::ostream* os) { *os << c.name; }

class LineItemsCaseTest : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(LineItemsCaseTest, ReadsTheTable) {
    EXPECT_EQ(_find_items(page(GetParam().lines)), GetParam().items);
}

// A minimal table: name heading at y 100, quantity at x 400, amount at x 700, totals at y 300.
std::vector<L> table(std::vector<L> body, bool qty = true, bool amount = true) {
    // With the name heading at y 100 the rows begin below 108: a line at 108 is still outside, one
    // at 108.5 is in.
    std::vector<L> lines = {{"项目名称", 100, 100}};
    // Without this heading the quantity stays empty in these tables, even with a number at x 400.
    // The column also decides about rows that end in a colon: "规格：" is kept with a 2 at 400, while
    // "说明：" is dropped with a 2 at 575, which is 175 away and does not count.
    if (qty) lines.push_back({"数量", 400, 100});
    // Without it this small table gives no item, as it has neither a unit price heading nor a yen
    // sum in the totals row to place the amount column by.
    if (amount) lines.push_back({"金额", 700, 100});
    // The list order is not the row order: in EquallyLongNameFirstInRowOrder "甲乙" is listed second
    // but stands at 149, one above "乙丙", and so comes first.
    lines.insert(lines.end(), body.begin(), body.end());
    // Closes the band 8 above itself: at y 300 it lets a line at 291.5 in and keeps one at 292
    // out.
    lines.push_back({"合计", 100, 300});
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Cases, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"NoNameHeading", {{"数量", 400, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}}, {}},
    {"ReceiptHeading", {{"收费项目", 100, 100}, {"金额", 700, 100}, {"挂号费", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"挂号费", "", 5}}},
    {"NoAmountHeading", table({{"纸", 100, 150}, {"5", 700, 150}}, true, false), {}},
    {"NoQtyHeadingQtyEmptyAndColonRowsDropped",
     table({{"纸", 100, 150}, {"2", 400, 150}, {"5", 700, 150}, {"备注：", 100, 200}, {"9", 700, 200}}, false),
     {{"纸", "", 5}}},
    {"ColonRowWithQtyDigitStays", table({{"规格：", 100, 150}, {"2", 400, 150}, {"5", 700, 150}}), {{"规格：", "2", 5}}},
    {"AsciiColonRowDropped", table({{"纸", 100, 150}, {"5", 700, 150}, {"note:", 100, 200}, {"x说明:", 100, 230}, {"9", 700, 230}}),
     {{"纸", "", 5}}},
    {"QtyDigitAtExactlyColTolDoesNotCount", table({{"说明：", 100, 150}, {"2", 575, 150}, {"5", 700, 150}}), {}},
    {"NoEndLineBandEndsAboveLowestLine",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"笔", 100, 200}, {"6", 700, 200},
      {"页脚", 100, 400}, {"7", 700, 392}},
     {{"纸", "", 5}, {"笔", "", 6}}},
    {"EndLineWithin16OfNameHeadingLeavesEmptyBand",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"合计", 100, 116}, {"纸", 100, 108.5}, {"5", 700, 108.5}}, {}},
    {"EndLinesAboveOrLevelIgnored",
     {{"小计", 100, 50}, {"项目名称", 100, 100}, {"金额", 700, 100}, {"合计", 900, 100}, {"纸", 100, 150}, {"5", 700, 150},
      {"小 计", 100, 300}},
     {{"纸", "", 5}}},
    {"BandMarginsAt8OutAt85In",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"上", 100, 108}, {"1", 700, 108}, {"中", 100, 108.5}, {"2", 700, 108.5},
      {"下", 100, 291.5}, {"3", 700, 291.5}, {"外", 100, 292}, {"4", 700, 292}, {"合计", 100, 300}},
     {{"中", "", 2}, {"下", "", 3}}},
    {"RowAt22OpensNewRowAt219Joins",
     table({{"纸", 100, 150}, {"5", 700, 150}, {"白", 100, 171.9}, {"笔", 100, 172}, {"6", 700, 180}}),
     {{"纸", "", 5}, {"笔", "", 6}}},
    {"LongestNameCountsCharactersNotBytes", table({{"ABCDEFG*", 100, 150}, {"打印纸张", 300, 150}, {"5", 700, 150}}),
     {{"ABCDEFG*", "", 5}}},
    {"EquallyLongNameFirstInRowOrder", table({{"乙丙", 300, 150}, {"甲乙", 100, 149}, {"5", 700, 150}}), {{"甲乙", "", 5}}},
    {"AmountAtExactlyColTolNotClaimed", table({{"纸", 100, 150}, {"5", 875, 150}}), {}},
    {"AmountJustInsideColTol", table({{"纸", 100, 150}, {"5", 874.5, 150}}), {{"纸", "", 5}}},
    {"EquallyNearFirstInRowOrderOnePixelHigherWins",
     table({{"纸", 100, 150}, {"6", 650, 151}, {"7", 750, 150}}), {{"纸", "", 7}}},
    {"CommaOnlyNearestLeavesNoAmount",
     table({{"纸", 100, 150}, {"5", 100, 160}, {"笔", 100, 200}, {",,", 705, 150}, {"9", 760, 150}, {"8", 700, 200}}),
     {{"纸笔", "", 8}}},
    {"NegativeNeverClaimedNameJoinsNext",
     table({{"折扣", 100, 150}, {"-5.00", 700, 150}, {"纸", 100, 200}, {"9", 700, 200}}), {{"折扣纸", "", 9}}},
    {"PercentAndLettersDisqualify", table({{"纸", 100, 150}, {"13%", 700, 150}, {"5kg", 690, 150}}), {}},
    {"ZeroAmountIsAnItem", table({{"赠品", 100, 150}, {"0.00", 700, 150}}), {{"赠品", "", 0}}},
    {"YenAmountClaimed", table({{"纸", 100, 150}, {"¥ 1,250.00", 700, 150}}), {{"纸", "", 1250}}},
    {"QtyWithSlashUnitAndCommas", table({{"纸", 100, 150}, {"1, 000/kg", 400, 150}, {"5", 700, 150}}), {{"纸", "1,000", 5}}},
    {"QtyWithYenClaimedButNoText", table({{"纸", 100, 150}, {"￥2", 400, 150}, {"5", 700, 150}}), {{"纸", "", 5}}},
    {"QtyWithYenTextFromSameNumberElsewhere",
     table({{"纸", 100, 150}, {"￥2", 400, 150}, {"5", 700, 150}, {"2/pc", 1200, 150}}), {{"纸", "2", 5}}},
    {"QtyTextFirstLineWithClaimedValue",
     table({{"纸", 100, 150}, {"2.00", 560, 149}, {"2", 400, 150}, {"5", 700, 150}}), {{"纸", "2.00", 5}}},
    {"QtyFullWidthDigits", table({{"纸", 100, 150}, {"１２", 400, 150}, {"５", 700, 150}}), {{"纸", "１２", 5}}},
    {"QtyZeroIsAValue", table({{"纸", 100, 150}, {"0", 400, 150}, {"5", 700, 150}}), {{"纸", "0", 5}}},
    // A number stands in one column only: past midway to the amount heading it is the amount.
    {"OneLineBetweenQtyAndAmountIsTheAmountOnly", table({{"纸", 100, 150}, {"5", 560, 150}}), {{"纸", "", 5}}},
    {"HeadingRowSecondLineJoinsFirstItem",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"规格型号", 300, 110}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"规格型号纸", "", 5}}},
    {"NameOnlyRowsAfterLastItemAppendInOrder",
     table({{"纸", 100, 150}, {"5", 700, 150}, {"甲", 100, 200}, {"乙", 100, 250}}), {{"纸甲乙", "", 5}}},
    {"NameOnlyRowsWithoutItemDropped", table({{"甲", 100, 150}, {"乙", 100, 200}}), {}},
    {"AsteriskCountsAsNameText", table({{"*", 100, 150}, {"5", 700, 150}}), {{"*", "", 5}}},
    {"QtyHeadingTakesLineWithQtyPriceAndAmount",
     {{"项目名称", 100, 100}, {"数量 单价 金额", 500, 100}, {"纸", 100, 150}, {"5", 500, 150}, {"合计", 100, 300}}, {}},
    {"PriceAndAmountTogetherIsNoHeading",
     {{"项目名称", 100, 100}, {"单价金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}}, {}},
    {"AmountAndTaxIsAmountHeading",
     {{"项目名称", 100, 100}, {"金额 税额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"AmountInTotalsIsNoHeading",
     {{"项目名称", 100, 100}, {"金额合计", 700, 90}, {"（小写）金额", 700, 95}, {"金额", 400, 100}, {"纸", 100, 150},
      {"5", 400, 150}, {"9", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"NameAndQtyInOneBoxIsNameHeadingOnly",
     {{"项目名称 数量", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"3", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"FirstHeadingOfAKindCounts",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"金额", 300, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"6", 300, 150},
      {"合计", 100, 300}},
     {{"纸", "", 5}}},
}), ::testing::PrintToStringParamName());

// Layouts of real invoices: headings and totals printed letter-spaced, one box per character;
// older VAT invoices' name heading.
std::vector<L> spaced_table(std::vector<L> headings, std::vector<L> body) {
    // Only the name heading is given; the case brings the others, whole or in pieces, and has a
    // quantity or amount column only if its boxes can be read as one.
    std::vector<L> lines = {{"项目名称", 100, 100}};
    // Headings go in as listed, also out of order: "额" listed before "金" and 5 lower is still read
    // as "金额", because what counts is where the boxes stand.
    lines.insert(lines.end(), headings.begin(), headings.end());
    lines.insert(lines.end(), body.begin(), body.end());
    // Ends the table at the same height as in table(), so both builders give the same band of
    // rows.
    lines.push_back({"合计", 100, 300});
    return lines;
}

// One row with a name, a quantity and an amount. The cases of RealLayouts that use it mostly have
// no quantity heading, so the 2 at x 400, being 300 from the amount heading at 700, goes nowhere
// and the expected quantity is empty; QtyHeadingSeparateBoxes is the one that reads it.
const std::vector<L> PAPER = {{"纸", 100, 150}, {"2", 400, 150}, {"5", 700, 150}};

// A word in separate boxes is read only from left to right, on one row, with nothing between and
// starting in the line itself. "合" at y 250 and "计" at 271.9 are 21.9 apart and end the table. At
// 272 they do not: "合" becomes the name beside the 9, and "计", a row with only a name after the
// last item, is appended to it, which gives "合计" with 9. An amount at x 530 is 170 from the middle
// of the two heading boxes, inside the reach, but 190 from "额" at 720.
INSTANTIATE_TEST_SUITE_P(RealLayouts, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"AmountHeadingOneBoxSpaced", spaced_table({{"金　额", 700, 100}}, PAPER), {{"纸", "", 5}}},
    {"AmountHeadingSeparateBoxes", spaced_table({{"金", 680, 100}, {"额", 720, 100}}, PAPER), {{"纸", "", 5}}},
    // The heading stands midway between its boxes: 870 is 170 from 700 but 190 from "金".
    {"SeparateBoxesHeadingAtMeanRight",
     spaced_table({{"金", 680, 100}, {"额", 720, 100}}, {{"纸", 100, 150}, {"5", 870, 150}}), {{"纸", "", 5}}},
    {"SeparateBoxesHeadingAtMeanLeft",
     spaced_table({{"金", 680, 100}, {"额", 720, 100}}, {{"纸", 100, 150}, {"5", 530, 150}}), {{"纸", "", 5}}},
    {"SeparateBoxesOtherRowOrderInOcr",
     spaced_table({{"额", 720, 105}, {"金", 680, 100}}, PAPER), {{"纸", "", 5}}},
    {"QtyHeadingSeparateBoxes",
     spaced_table({{"数", 380, 100}, {"量", 420, 100}, {"金额", 700, 100}}, PAPER), {{"纸", "2", 5}}},
    {"NameHeadingSeparateBoxes",
     {{"项", 70, 100}, {"目", 90, 100}, {"名", 110, 100}, {"称", 130, 100}, {"金额", 700, 100}, {"纸", 100, 150},
      {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    // The totals row would otherwise be an item ("计", "", 530387.89).
    {"EndLineSeparateBoxes",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合", 80, 250}, {"计", 160, 250},
      {"¥530387.89", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"EndLineSubtotalSeparateBoxes",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"小", 80, 250}, {"计", 160, 250},
      {"9", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"EndLineSeparateBoxesJustUnder22",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合", 80, 250}, {"计", 160, 271.9},
      {"9", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"EndLineSeparateBoxes22ApartIsNone",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合", 80, 250}, {"计", 160, 272},
      {"9", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}, {"合计", "", 9}}},
    {"NotReadAcrossALineBetween",
     spaced_table({{"金", 650, 100}, {"—", 700, 100}, {"额", 750, 100}}, PAPER), {}},
    {"NotReadLeftwards", spaced_table({{"金", 720, 100}, {"额", 680, 100}}, PAPER), {}},
    {"NotReadFromTheRowBelow", spaced_table({{"金", 680, 100}, {"额", 720, 122}}, PAPER), {}},
    // "规格" comes first in OCR order and spells "规格金额", but the word does not start in it.
    {"WordMustStartInTheLine",
     spaced_table({{"规格", 300, 100}, {"金", 680, 100}, {"额", 720, 100}}, {{"纸", 100, 150}, {"5", 870, 150}}),
     {{"纸", "", 5}}},
    {"ExclusionInTheLineStillHolds",
     spaced_table({{"小写金", 680, 100}, {"额", 720, 100}}, PAPER), {}},
    {"OlderVatNameHeading",
     {{"货物或应税劳务、服务名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"OlderVatNameHeadingShort",
     {{"货物或应税劳务名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"PartOfOlderHeadingIsNone",
     {{"应税劳务名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}}, {}},
}), ::testing::PrintToStringParamName());

// What photos make of the headings: the amount column then stands right after the unit
// price's, wherever that heading was read at all.
INSTANTIATE_TEST_SUITE_P(PhotoHeadings, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"OlderNameHeadingFirstCharacterMisread",
     {{"贷物或应税劳务、服务名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    // The recogniser is measured to read "金" as "全" (parser/confusion_table.inc): that heading
    // is the amount's wherever it stands; a misreading it is not known for is none.
    {"AmountHeadingMisreadAsTheRecogniserDoes",
     {{"项目名称", 100, 100}, {"全额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"AmountHeadingMisreadAsTheRecogniserDoesLetterSpaced",
     {{"项目名称", 100, 100}, {"全", 690, 100}, {"额", 710, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"AmountHeadingMisreadUnlikelyIsNone",
     {{"项目名称", 100, 100}, {"金顺", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合计", 100, 300}},
     {}},
    // A line's amount is its quantity times its unit price: another reading of a misread amount
    // that is, is the amount.
    {"AmountLostItsPointChosenByQuantityTimesPrice",
     {{"项目名称", 100, 100}, {"数量", 400, 100}, {"单价", 550, 100}, {"金额", 700, 100}, {"纸", 100, 150},
      {"10", 400, 150}, {"113.00", 550, 150}, {"113000", 700, 150}, {"合计", 100, 300}},
     {{"纸", "10", 1130}}},
    {"AmountWithSpaceInsideChosenByQuantityTimesPrice",
     {{"项目名称", 100, 100}, {"数量", 400, 100}, {"单价", 550, 100}, {"金额", 700, 100}, {"纸", 100, 150},
      {"2", 400, 150}, {"2.50", 550, 150}, {"5 00", 700, 150}, {"合计", 100, 300}},
     {{"纸", "2", 5}}},
    {"AmountWithoutUnitPriceStaysAsRead",
     {{"项目名称", 100, 100}, {"数量", 400, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"10", 400, 150},
      {"113000", 700, 150}, {"合计", 100, 300}},
     {{"纸", "10", 113000}}},
    {"AmountNotQuantityTimesPriceInAnyReadingStaysAsRead",
     {{"项目名称", 100, 100}, {"数量", 400, 100}, {"单价", 550, 100}, {"金额", 700, 100}, {"纸", 100, 150},
      {"10", 400, 150}, {"113.00", 550, 150}, {"112000", 700, 150}, {"合计", 100, 300}},
     {{"纸", "10", 112000}}},
    {"OlderNameHeadingMisreadInside",
     {{"货物成应税劳务、服务名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"NameHeadingMisreadTwiceIsNone",
     {{"项木林称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}}, {}},
    {"MisreadAmountHeadingAfterUnitPrice",
     {{"项目名称", 100, 100}, {"数量", 400, 100}, {"单价", 550, 100}, {"全额", 700, 100}, {"税率/征收率", 850, 100},
      {"税额", 1000, 100}, {"纸", 100, 150}, {"2", 400, 150}, {"2.50", 550, 150}, {"5.00", 700, 150}, {"13%", 850, 150},
      {"0.65", 1000, 150}, {"合计", 100, 300}},
     {{"纸", "2", 5}}},
    {"HalfOfSpacedAmountHeadingAfterUnitPrice",
     {{"项目名称", 100, 100}, {"单价", 550, 100}, {"金", 690, 102}, {"税率", 850, 100}, {"纸", 100, 150},
      {"2.50", 550, 150}, {"5.00", 700, 150}, {"合计", 100, 300}},
     {{"纸", "", 5}}},
    {"TaxRateAfterUnitPriceIsNoAmountHeading",
     {{"项目名称", 100, 100}, {"单价", 550, 100}, {"税平", 850, 100}, {"纸", 100, 150}, {"2.50", 550, 150},
      {"0.33", 850, 150}, {"合计", 100, 300}},
     {}},
    {"NumberAfterUnitPriceIsNoAmountHeading",
     {{"项目名称", 100, 100}, {"单价", 550, 100}, {"3", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合计", 100, 300}},
     {}},
    {"AmountHeadingLostTotalsRowShowsTheColumn",
     {{"项目名称", 100, 100}, {"单价", 550, 100}, {"税率/征收率", 850, 100}, {"纸", 100, 150}, {"2.50", 550, 150},
      {"5.00", 700, 150}, {"合计", 100, 300}, {"¥5.00", 705, 300}, {"¥0.65", 1000, 300}},
     {{"纸", "", 5}}},
    {"TotalsWordLostItsSecondHalf",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合", 80, 250},
      {"¥5.00", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"TotalsWordSecondHalfMisread",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合廿", 80, 250},
      {"¥5.00", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"LoneHeWithoutYenSumIsNoTotalsRow",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合", 80, 250},
      {"9", 700, 250}, {"页脚", 100, 400}},
     {{"纸", "", 5}, {"合", "", 9}}},
    {"TotalsWordLostAltogetherItsYenRowEndsTheTable",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"¥5.00", 700, 250},
      {"¥0.65", 1000, 250}, {"销售方", 100, 300}, {"名称：乙公司", 400, 300}, {"页脚", 100, 400}},
     {{"纸", "", 5}}},
    {"YenAmountBesideANameIsAnItem",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"¥5.00", 700, 150}, {"笔", 100, 200},
      {"6.00", 700, 200}, {"页脚", 100, 400}},
     {{"纸", "", 5}, {"笔", "", 6}}},
    // A photo's level is not exact: the totals row's sum may stand a little above its word.
    {"YenSumAboveTheTotalsWordIsOfTheTotalsRow",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"合计", 100, 300},
      {"¥5.00", 705, 288}},
     {{"纸", "", 5}}},
    {"AmountWithoutYenAboveTheTotalsWordIsAnItem",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5.00", 700, 150}, {"笔", 100, 288},
      {"2.00", 700, 288}, {"合计", 100, 300}, {"¥7.00", 705, 300}},
     {{"纸", "", 5}, {"笔", "", 2}}},
    {"UnitPriceHeadingOnAnotherRowIsNoGuide",
     {{"项目名称", 100, 100}, {"单价", 550, 100}, {"金顺", 700, 130}, {"纸", 100, 180}, {"5.00", 700, 180},
      {"合计", 100, 300}},
     {}},
}), ::testing::PrintToStringParamName());

// Fully electronic invoices wrap a long name and print the amount on its first line.
INSTANTIATE_TEST_SUITE_P(WrappedNames, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"ContinuationJoinsPreviousItem",
     table({{"*信息技术服务*软件开", 100, 150}, {"900", 700, 150}, {"发及运维服务", 100, 180}, {"*餐饮服务*餐费", 100, 210},
            {"80", 700, 210}}),
     {{"*信息技术服务*软件开发及运维服务", "", 900}, {"*餐饮服务*餐费", "", 80}}},
    {"DroppedRowsDoNotCount",
     table({{"*信息技术服务*软件开", 100, 130}, {"900", 700, 130}, {"备注：", 100, 155}, {"发及运维服务", 100, 180},
            {"说明：", 100, 205}, {"*餐饮服务*餐费", 100, 230}, {"80", 700, 230}}),
     {{"*信息技术服务*软件开发及运维服务", "", 900}, {"*餐饮服务*餐费", "", 80}}},
    {"NextNameWithLeadingSpaceBeginsWithStar",
     table({{"*服务*开", 100, 150}, {"900", 700, 150}, {"发", 100, 180}, {" *餐饮服务*餐费", 100, 210}, {"80", 700, 210}}),
     {{"*服务*开发", "", 900}, {" *餐饮服务*餐费", "", 80}}},
    {"NextNameWithoutStarKeepsPending",
     table({{"打印纸", 100, 150}, {"900", 700, 150}, {"设备安装", 100, 180}, {"调试费", 100, 210}, {"80", 700, 210}}),
     {{"打印纸", "", 900}, {"设备安装调试费", "", 80}}},
    {"RowBeginningWithStarKeepsPending",
     table({{"*服务*开发", 100, 150}, {"900", 700, 150}, {" *餐饮服务*", 100, 180}, {"*餐费", 100, 210}, {"80", 700, 210}}),
     {{"*服务*开发", "", 900}, {" *餐饮服务**餐费", "", 80}}},
    {"NoItemBeforeKeepsPending",
     table({{"规格型号", 100, 150}, {"*餐饮服务*餐费", 100, 210}, {"80", 700, 210}}), {{"规格型号*餐饮服务*餐费", "", 80}}},
    {"TwoNameOnlyRowsKeepPending",
     table({{"*服务*开", 100, 130}, {"900", 700, 130}, {"发及", 100, 160}, {"运维", 100, 190}, {"*餐饮服务*餐费", 100, 220},
            {"80", 700, 220}}),
     {{"*服务*开", "", 900}, {"发及运维*餐饮服务*餐费", "", 80}}},
    // The stars lost, a name's line that fills its column goes on on the line below.
    {"LineFillingItsColumnGoesOnBelow",
     {{"项目名称", 300, 100, 80}, {"规格型号", 500, 100, 80}, {"数量", 700, 100, 40}, {"金额", 900, 100, 40},
      {"信息技术服务技术服务", 300, 150, 220}, {"2", 700, 150, 12}, {"94,226.00", 900, 150, 90}, {"费", 200, 184, 22},
      {"电子计算机笔记本电脑", 300, 222, 220}, {"5", 700, 222, 12}, {"8,325.00", 900, 222, 80}, {"合计", 300, 300, 40}},
     {{"信息技术服务技术服务费", "2", 94226}, {"电子计算机笔记本电脑", "5", 8325}}},
    {"ShortLineKeepsTheRowBelowForTheNext",
     {{"项目名称", 300, 100, 80}, {"规格型号", 500, 100, 80}, {"数量", 700, 100, 40}, {"金额", 900, 100, 40},
      {"打印纸", 223, 150, 66}, {"2", 700, 150, 12}, {"90.00", 900, 150, 50}, {"设备安装", 234, 184, 88},
      {"调试费", 223, 222, 66}, {"1", 700, 222, 12}, {"80.00", 900, 222, 50}, {"合计", 300, 300, 40}},
     {{"打印纸", "2", 90}, {"设备安装调试费", "1", 80}}},
    {"LineFillingItsColumnAndARowBeginningWithAStar",
     {{"项目名称", 300, 100, 80}, {"规格型号", 500, 100, 80}, {"数量", 700, 100, 40}, {"金额", 900, 100, 40},
      {"*信息技术服务*技术服务", 300, 150, 230}, {"94,226.00", 900, 150, 90}, {"*电子计算机*", 250, 184, 130},
      {"笔记本电脑", 250, 222, 110}, {"8,325.00", 900, 222, 80}, {"合计", 300, 300, 40}},
     {{"*信息技术服务*技术服务", "", 94226}, {"*电子计算机*笔记本电脑", "", 8325}}},
    {"AfterLastItemStillAppended",
     table({{"*服务*开", 100, 150}, {"900", 700, 150}, {"发", 100, 180}}), {{"*服务*开发", "", 900}}},
}), ::testing::PrintToStringParamName());

// A photo of a fully electronic invoice reads the inner star of a name as a middle dot, no row
// of the table showing a star: its rate column makes it a VAT table, whose names carry their
// category.
INSTANTIATE_TEST_SUITE_P(PhotoStars, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"InnerStarReadAsMiddleDotInAVatTable",
     {{"项目名称", 313, 459, 84}, {"规格型号", 524, 459, 81}, {"数量", 773, 459, 45}, {"金额", 1132, 459, 43},
      {"税率/征收率", 1304, 459, 108}, {"金属制品·膨胀螺栓", 283, 499, 163}, {"25×2", 471, 498, 69},
      {"289", 815, 499, 37}, {"211,548.00", 1182, 498, 98}, {"13%", 1306, 499, 43}, {"合计", 306, 632, 85}},
     {{"*金属制品*膨胀螺栓", "289", 211548}}},
    {"BothStarsLostOnTwoNamesOfOneCategory",
     {{"货物或应税劳务、服务名称", 440, 652, 240}, {"数量", 1022, 652, 66}, {"金额", 1430, 654, 66},
      {"税率", 1590, 655, 48}, {"餐饮服务餐费", 300, 737, 150}, {"283", 1077, 738, 42}, {"23,772.00", 1480, 739, 103},
      {"6%", 1588, 739, 39}, {"办公用品签字笔", 312, 774, 172}, {"238", 1076, 776, 42}, {"17,876.18", 1479, 777, 102},
      {"13%", 1586, 777, 48}, {"办公用品文件夹", 314, 850, 175}, {"259", 1076, 852, 42}, {"22,792.00", 1477, 852, 100},
      {"0%", 1583, 853, 36}, {"合", 450, 1004, 40}, {"￥64,440.18", 1460, 1007, 125}},
     {{"餐饮服务餐费", "283", 23772}, {"*办公用品*签字笔", "238", 17876.18}, {"*办公用品*文件夹", "259", 22792}}},
    {"MiddleDotStaysWithoutARateColumn",
     {{"项目名称", 313, 459, 84}, {"数量", 773, 459, 45}, {"金额", 1132, 459, 43}, {"约翰·史密斯画册", 283, 499, 163},
      {"2", 815, 499, 37}, {"480.00", 1182, 498, 98}, {"合计", 306, 632, 85}},
     {{"约翰·史密斯画册", "2", 480}}},
}), ::testing::PrintToStringParamName());

// A fully electronic invoice's photo, headed at 381, 632, 749, 852, 1204, 1360: a name that
// fills its column touches the model beside it and comes in one box with it.
std::vector<L> photo_e_invoice(std::vector<L> body) {
    // The widths matter here. The model heading is centred at 632 and 77 wide, so its left edge is
    // at 593.5; a name box 433 wide centred at 414 ends at 630.5 and reaches under it. There is no
    // unit price heading, so the unit price stays empty and an amount cannot be weighed against
    // quantity times price.
    std::vector<L> lines = {{"项目名称", 381, 484, 81}, {"规格型号", 632, 483, 77}, {"单位", 749, 483, 42},
                            {"数量", 852, 483, 44},     {"金额", 1204, 483, 44},     {"税率/征收率", 1360, 484, 103}};
    lines.insert(lines.end(), body.begin(), body.end());
    // At 886 it stands below the wrapped rows at 793 and 829, so the second line of a name is
    // still inside the table.
    lines.push_back({"合计", 367, 886, 80});
    return lines;
}

// In the first case the name's box runs past the model heading's left edge at 593.5, and its tail
// "27英寸" is taken off; the next row's "套装" then joins what is left. In the second the box ends at
// 410, well short of the model column, so the figures in "A4" stay. In the third the row already
// has "K2" as its model, so nothing is cut from the name.
INSTANTIATE_TEST_SUITE_P(ModelTails, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"ModelPartedFromAWrappedName",
     photo_e_invoice({{"*计算机外部设备*无线键盘鼠标27英寸", 414, 793, 433}, {"个", 745, 793, 25},
                      {"148", 889, 794, 44}, {"1,787.84", 1251, 794, 98}, {"3%", 1369, 794, 42}, {"套装", 222, 829, 55}}),
     {{"*计算机外部设备*无线键盘鼠标套装", "148", 1787.84}}},
    {"FiguresWithinTheNameColumnStay",
     photo_e_invoice({{"*纸制品*A4复印纸", 300, 793, 220}, {"1", 889, 794, 20}, {"25.00", 1251, 794, 60}}),
     {{"*纸制品*A4复印纸", "1", 25}}},
    {"ARowWithAModelOfItsOwnKeepsTheName",
     photo_e_invoice({{"*计算机外部设备*无线键盘鼠标27英寸", 414, 793, 433}, {"K2", 640, 793, 30},
                      {"148", 889, 794, 44}, {"1,787.84", 1251, 794, 98}}),
     {{"*计算机外部设备*无线键盘鼠标27英寸", "148", 1787.84}}},
}), ::testing::PrintToStringParamName());

// A receipt's subtitle "收费项目明细" holds a name-heading keyword above the header rows.
INSTANTIATE_TEST_SUITE_P(Subtitles, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    {"NameHeadingOnAmountRowWins",
     {{"收费项目明细", 400, 40}, {"交款人：张三", 100, 70}, {"项目名称", 100, 100}, {"金额（元）", 700, 105},
      {"挂号费", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"挂号费", "", 5}}},
    {"NameHeadingOnAmountRowJustUnder22",
     {{"收费项目明细", 400, 40}, {"交款人：张三", 100, 70}, {"项目名称", 100, 121.9}, {"金额", 700, 100},
      {"挂号费", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"挂号费", "", 5}}},
    {"NoNameHeadingOnAmountRowFirstCounts",
     {{"收费项目明细", 400, 40}, {"交款人：张三", 100, 70}, {"项目名称", 100, 122}, {"金额", 700, 100},
      {"挂号费", 100, 150}, {"5", 700, 150}, {"合计", 100, 300}},
     {{"交款人：张三金额项目名称挂号费", "", 5}}},
    {"FirstOnAmountRowCounts",
     {{"项目名称", 100, 100}, {"收费项目", 300, 90}, {"金额", 700, 100}, {"挂号费", 100, 105}, {"5", 700, 105},
      {"诊疗费", 100, 150}, {"6", 700, 150}, {"合计", 100, 300}},
     {{"诊疗费", "", 6}}},
}), ::testing::PrintToStringParamName());

// Boxes as a photo's engine gives them, with their widths: each cell keeps to the column its box
// overlaps most, whatever number stands nearer another heading.
// A fee receipt's narrow columns at 200 dpi: unit 728, quantity 857, unit price 1023, amount 1227.
std::vector<L> fee_table(std::vector<L> body) {
    // The figures in the cases stand right of their headings: quantities near 912 for 857, prices
    // at 1081 for 1023, amounts at 1290 for 1227. Each is nearest to its own heading, but a price
    // is also within 175 of the amount heading, so the distance to one heading alone does not
    // settle a cell's column.
    std::vector<L> lines = {{"项目名称", 492, 400, 96}, {"单位", 728, 400, 48}, {"数量", 857, 400, 48},
                            {"单价", 1023, 400, 48},     {"金额（元）", 1227, 400, 110}};
    lines.insert(lines.end(), body.begin(), body.end());
    // Far below the last body row at 542, so that the tall unit box at 519 and the rows around it
    // are all inside the table.
    lines.push_back({"合计", 492, 700, 48});
    return lines;
}

// Two items of a fully electronic invoice, headed at 205, 468, 615, 740, 922, 1130.
std::vector<L> office_table(std::vector<L> body, const char* qty_heading = "数量") {
    // The text of the quantity heading is the caller's, so that a case can misread it. With "量"
    // alone, the column has to be known by standing at 740, between the unit at 615 and the unit
    // price at 922; a 5 at 805 is then 65 from it and 117 from the price.
    std::vector<L> lines = {{"项目名称", 205, 372, 96}, {"规格型号", 468, 371, 96}, {"单位", 615, 371, 48},
                            {qty_heading, 740, 371, 48}, {"单价", 922, 371, 48},     {"金额", 1130, 371, 48}};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back({"合计", 206, 712, 48});
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Columns, LineItemsCaseTest, ::testing::ValuesIn(std::vector<ItemsCase>{
    // The amount lost, the unit price 146 from the amount heading is still the price's.
    {"UnitPriceNeverSlidesIntoALostAmount",
     fee_table({{"挂号费", 470, 450, 72}, {"次", 728, 450, 24}, {"1", 912, 450, 12}, {"5.00", 1081, 450, 48},
                {"5.00", 1290, 450, 48}, {"诊疗费", 470, 500, 72}, {"次", 728, 500, 24}, {"2", 912, 500, 12},
                {"12.50", 1081, 500, 60}}),
     {{"挂号费诊疗费", "1", 5}}},
    // The unit column's words read top to bottom as one tall box, its centre on a row of its own.
    {"UnitsReadAsOneTallBoxJoinNoName",
     fee_table({{"西药费", 470, 450, 72}, {"3", 912, 450, 12}, {"74.24", 1081, 450, 60}, {"222.72", 1290, 450, 70},
                {"治疗费", 470, 496, 72}, {"14", 905, 496, 24}, {"911.31", 1081, 496, 66}, {"12,758.34", 1290, 496, 98},
                {"件次本次", 728, 519, 34}, {"西药费", 470, 542, 72}, {"4,121.00", 1081, 542, 86},
                {"4,121.00", 1290, 542, 86}}),
     {{"西药费", "3", 222.72}, {"治疗费", "14", 12758.34}, {"西药费", "", 4121}}},
    {"QuantityLostStaysEmpty",
     fee_table({{"挂号费", 470, 450, 72}, {"次", 728, 450, 24}, {"5.00", 1081, 450, 48}, {"5.00", 1290, 450, 48}}),
     {{"挂号费", "", 5}}},
    // The name under the model heading would be the longest text of its row.
    {"ModelBesideTheNameIsNoName",
     office_table({{"*日用品*水杯", 134, 413, 130}, {"不锈钢真空保温加厚款", 455, 414, 200}, {"个", 614, 413, 24},
                   {"2", 805, 413, 12}, {"60.00", 983, 413, 60}, {"120.00", 1194, 413, 70}}),
     {{"*日用品*水杯", "2", 120}}},
    // "数量" read as "量": the column after the unit's is the quantity's all the same.
    {"LoneDigitUnderAMisreadQuantityHeading",
     office_table({{"*办公用品*打印纸", 134, 413, 150}, {"A4 70g", 414, 414, 70}, {"箱", 614, 413, 24},
                   {"5", 805, 413, 12}, {"160.00", 983, 413, 60}, {"800.00", 1194, 413, 70}},
                  "量"),
     {{"*办公用品*打印纸", "5", 800}}},
    // "数量" not read at all: its column stands between the unit's and the unit price's.
    {"LoneDigitUnderALostQuantityHeading",
     {{"项目名称", 174, 233, 49}, {"规格型号", 311, 233, 48}, {"单位", 385, 234, 28}, {"单价", 544, 234, 28},
      {"金额", 676, 234, 28}, {"*信息技术服务*软件开发", 173, 256, 159}, {"项", 385, 256, 17}, {"1", 485, 256, 11},
      {"30,000.00", 566, 256, 56}, {"30,000.00", 676, 256, 57}, {"合计", 174, 400, 40}},
     {{"*信息技术服务*软件开发", "1", 30000}}},
    {"PriceHeadingAfterTheUnitIsNoQuantityHeading",
     {{"项目名称", 205, 372, 96}, {"单位", 615, 371, 48}, {"单价", 740, 371, 48}, {"金额", 1130, 371, 48},
      {"*办公用品*打印纸", 134, 413, 150}, {"箱", 614, 413, 24}, {"160.00", 760, 413, 60},
      {"800.00", 1194, 413, 70}, {"合计", 206, 712, 48}},
     {{"*办公用品*打印纸", "", 800}}},
    // "金额（元）" read as "金额" and "预（元）", their boxes overlapping: the second is the rest of
    // the amount heading, not a misread rate heading taking the amounts' column.
    {"AmountHeadingReadInTwoBoxesHeadsOneColumn",
     {{"项目编码", 217, 385, 104}, {"项目名称", 503, 385, 102}, {"单位", 730, 384, 55}, {"数量", 848, 384, 57},
      {"标准", 1005, 385, 56}, {"金额", 1169, 385, 55}, {"预（元）", 1219, 384, 65}, {"备注", 1430, 385, 56},
      {"10305011", 217, 442, 109}, {"证书工本费", 403, 442, 127}, {"件", 729, 443, 31}, {"29", 887, 443, 33},
      {"986.50", 1047, 442, 80}, {"28,608.50", 1244, 443, 111}, {"10305012", 217, 500, 110},
      {"不动产登记费", 416, 500, 152}, {"次", 729, 500, 31}, {"3", 895, 500, 20}, {"801.75", 1048, 500, 78},
      {"2,405.25", 1252, 500, 100}, {"合计", 503, 672, 54}, {"31,013.75", 1245, 673, 111}},
     {{"证书工本费", "29", 28608.5}, {"不动产登记费", "3", 2405.25}}},
    // A short amount standing at the right of its wide column reaches past midway into the
    // narrow rate column; no percentage, it is the amount's all the same.
    {"ShortAmountBesideANarrowRateColumn",
     {{"货物或应税劳务、服务名称", 243, 510, 262}, {"数量", 845, 509, 71}, {"单价", 1034, 508, 69},
      {"金额", 1282, 509, 74}, {"税率", 1489, 509, 50}, {"税额", 1698, 509, 73},
      {"*电子计算机*台式计算机", 169, 565, 253}, {"3", 922, 566, 18}, {"3,492.00", 1075, 567, 96},
      {"10,476.00", 1371, 567, 107}, {"3%", 1489, 567, 30}, {"314.28", 1809, 565, 73},
      {"*电子计算机*笔记本电脑", 169, 711, 254}, {"2", 921, 711, 15}, {"30.00", 1093, 711, 62},
      {"60.00", 1394, 711, 63}, {"3%", 1489, 712, 30}, {"1.80", 1820, 711, 51}, {"合", 211, 866, 31},
      {"计", 273, 865, 30}, {"￥10,536.00", 1357, 865, 124}},
     {{"*电子计算机*台式计算机", "3", 10476}, {"*电子计算机*笔记本电脑", "2", 60}}},
    // The seal's ring of words, the payee's name, stamped over the amounts below the last item.
    {"SealNameOverTheAmountsJoinsNoName",
     {{"项目编码", 153, 369, 79}, {"项目名称", 455, 369, 79}, {"单位", 702, 369, 43}, {"数量", 842, 369, 45},
      {"单价", 1019, 369, 44}, {"金额（元）", 1226, 369, 85}, {"备注", 1482, 370, 44}, {"250101001", 153, 419, 91},
      {"床位费", 307, 419, 59}, {"次", 702, 419, 27}, {"2", 908, 420, 16}, {"440.75", 1072, 420, 64},
      {"881.50", 1311, 420, 62}, {"郑州市第二人民医院", 1335, 537, 143}, {"881.50", 1311, 570, 69},
      {"合计", 456, 570, 43}, {"财务专用章", 1335, 617, 88}},
     {{"床位费", "2", 881.5}}},
    // Medical receipts print two tables under one heading row, read left, then right.
    {"TwoTablesSideBySide",
     {{"项目", 150, 100, 48}, {"金额", 500, 100, 48}, {"项目", 850, 100, 48}, {"金额", 1200, 100, 48},
      {"挂号费", 150, 150, 72}, {"5.00", 520, 150, 48}, {"诊疗费", 850, 150, 72}, {"20.00", 1220, 150, 60},
      {"西药费", 150, 200, 72}, {"30.00", 520, 200, 60}, {"合计", 150, 300, 48}, {"¥55.00", 1220, 300, 70}},
     {{"挂号费", "", 5}, {"西药费", "", 30}, {"诊疗费", "", 20}}},
    {"TwoTablesWithQuantities",
     {{"收费项目", 150, 100, 96}, {"数量", 380, 100, 48}, {"金额", 560, 100, 48}, {"收费项目", 900, 100, 96},
      {"数量", 1130, 100, 48}, {"金额", 1310, 100, 48}, {"化验费", 150, 150, 72}, {"2", 390, 150, 12},
      {"40.00", 580, 150, 60}, {"床位费", 900, 150, 72}, {"3", 1140, 150, 12}, {"90.00", 1330, 150, 60},
      {"合计", 150, 300, 48}},
     {{"化验费", "2", 40}, {"床位费", "3", 90}}},
    {"NameHeadingAgainWithoutAnAmountBetweenIsOneTable",
     {{"项目编码", 150, 100, 96}, {"项目名称", 450, 100, 96}, {"金额", 900, 100, 48}, {"250101", 150, 150, 72},
      {"挂号费", 450, 150, 72}, {"5.00", 920, 150, 48}, {"合计", 150, 300, 48}},
     {{"挂号费", "", 5}}},
    // A form's labels in the band join no name: the vertical margin label, one box a character
    // (one of them lost), the remarks label, a seal, a signature line.
    {"VerticalMarginLabelJoinsNoName",
     table({{"纸", 100, 150}, {"5", 700, 150}, {"销", 20, 175, 14}, {"方", 20, 225, 14}, {"笔", 100, 250},
            {"6", 700, 250}}),
     {{"纸", "", 5}, {"笔", "", 6}}},
    {"StackedCharactersOfNoLabelStayNames",
     table({{"纸", 100, 150}, {"5", 700, 150}, {"甲", 20, 175, 14}, {"乙", 20, 200, 14}, {"笔", 100, 250},
            {"6", 700, 250}}),
     {{"纸", "", 5}, {"甲乙笔", "", 6}}},
    {"AreaLabelsAndSealJoinNoName",
     table({{"纸", 100, 150}, {"5", 700, 150}, {"密码区", 100, 190}, {"财务专用章", 500, 230}, {"备 注", 100, 260}}),
     {{"纸", "", 5}}},
    {"AmountBesideAnAreaLabelIsNoItem", table({{"纸", 100, 150}, {"5", 700, 150}, {"备注", 100, 200}, {"9", 700, 200}}),
     {{"纸", "", 5}}},
    {"WordOneCharacterOffALabelStaysAName",
     table({{"*现代服务*开票费", 100, 150}, {"5", 700, 150}}), {{"*现代服务*开票费", "", 5}}},
    // No totals line read: the signature lines end the table.
    {"SignatureLinesEndATableWithoutTotals",
     {{"项目名称", 100, 100}, {"金额", 700, 100}, {"纸", 100, 150}, {"5", 700, 150}, {"收款人：李丽", 100, 300},
      {"复：张伟", 400, 300}, {"销售方：（章）", 700, 300}, {"第一联", 100, 400}},
     {{"纸", "", 5}}},
}), ::testing::PrintToStringParamName());

// Both tables share one totals row, whose sum is printed once, here at x 1220 near the right
// amount heading at 1200. Nothing stands under the left one at 500, so a reader that looked only
// there would find no sum.
TEST(TwoTablesTest, TheTotalsRowSumStandsUnderEitherAmountHeading) {
    const ItemTable table = _read_item_table(page(
        {{"项目", 150, 100, 48}, {"金额", 500, 100, 48}, {"项目", 850, 100, 48}, {"金额", 1200, 100, 48},
         {"挂号费", 150, 150, 72}, {"5.00", 520, 150, 48}, {"诊疗费", 850, 150, 72}, {"20.00", 1220, 150, 60},
         {"合计", 150, 300, 48}, {"¥25.00", 1220, 300, 70}}));
    // One item from each side of the heading row, "挂号费" from the left table and "诊疗费" from the
    // right.
    EXPECT_EQ(table.items.size(), 2u);
    // The sum covers both sides, 5 + 20 = 25. An empty sum would fail the comparison without
    // throwing.
    EXPECT_EQ(table.sum_amount, 25);
}

// The heading's x is given directly, so no heading line is needed, and the distance limit is the
// same 175 as in the table cases.
TEST(ClaimTest, NearestWithinToleranceFirstAmongEqualAndCommasOnlyBlocks) {
    // All lines share y 0, so only x and the order in the row decide. The distances from 700 are
    // 100, 100, 90, 10, 2 and 0.
    const auto lines = page({{"5", 600, 0}, {"7", 800, 0}, {"8", 790, 0}, {",,", 710, 0}, {"9", 702, 0}, {"折", 700, 0}});
    // Builds a row from indexes into the list above, counted from 0, in the order given; that
    // order is the row order on which a tie depends.
    auto cells = [&](std::initializer_list<int> idx) {
        std::vector<TableCell> row;
        for (int i : idx) row.push_back(table_cell(lines[static_cast<std::size_t>(i)]));
        return row;
    };
    // 5 at 600 and 7 at 800 are both 100 away; a later cell has to be strictly nearer to replace
    // an earlier one.
    EXPECT_EQ(claim(cells({0, 1}), 700), 5);        // equally near: first in row order
    EXPECT_EQ(claim(cells({1, 2}), 700), 8);        // nearer replaces
    // The commas are 10 away and 5 is 100 away. The commas win the place but give no number, and
    // the 5 behind them is not taken instead.
    EXPECT_EQ(claim(cells({0, 3}), 700), std::nullopt);  // commas only is nearest
    // Here the commas come first, but 9 is 2 away against their 10, so they no longer block
    // anything.
    EXPECT_EQ(claim(cells({3, 4}), 700), 9);
    EXPECT_EQ(claim(cells({5}), 700), std::nullopt);  // no number
    // 775 - 600 = 175, and the limit itself is already out of reach.
    EXPECT_EQ(claim(cells({0}), 775), std::nullopt);  // exactly COL_TOL away
    // A row without cells is a valid input and gives no value.
    EXPECT_EQ(claim({}, 700), std::nullopt);
}

// Each line's model, unit, unit price, rate and tax, and the totals row's sums, as a table reads them.
struct ColumnsRow {
    // An empty string means that nothing was read in that column. A model spread over several
    // boxes is joined with a space, as "A4" and "70g" are; a bare number, as the 7 in
    // UnitNeverANumber, is no unit.
    std::string model, unit;
    // The rate is a fraction: 13% is 0.13 and 1.5% is 0.015. No value means not read or not a
    // number, so "免税" gives no rate rather than 0, and "***" gives no tax.
    std::optional<double> unit_price, rate, tax;
};
// The page, the expected columns of each item and the sums of the totals row. Names, quantities
// and amounts are not in it, so this suite does not notice a change in those; the item cases above
// do.
struct ColumnsCase {
    const char* name;
    std::vector<L> lines;
    // One entry for each expected item, in the order of the table. The count is checked too, so an
    // extra row read as an item fails the case.
    std::vector<ColumnsRow> rows;
    // Read from the totals row, not added up from the items: EmptyColumnsStayEmpty has an item
    // with a tax of 300.00 but a bare "合计", and expects neither sum.
    std::optional<double> sum_amount, sum_tax;
};
void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class LineColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(LineColumnsTest, ReadsEveryColumnOfTheLines) {
    const ColumnsCase& c = GetParam();
    const ItemTable table = _read_item_table(page(c.lines));
    // Has to stop the test on a mismatch: the loop runs over the expected rows and would index
    // past the end of a shorter items list.
    ASSERT_EQ(table.items.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        // Adds the row's index to failure messages, which would otherwise show the same source
        // line for each row.
        SCOPED_TRACE(i);
        EXPECT_EQ(table.items[i].model, c.rows[i].model);
        EXPECT_EQ(table.items[i].unit, c.rows[i].unit);
        // Two optionals without a value are equal, and one without a value differs from 0, so a
        // zero price put in place of a missing one fails.
        EXPECT_EQ(table.items[i].unit_price, c.rows[i].unit_price);
        // Compared exactly, so the parser's 13% has to be the same double as the literal 0.13.
        EXPECT_EQ(table.items[i].rate, c.rows[i].rate);
        EXPECT_EQ(table.items[i].tax, c.rows[i].tax);
    }
    // Reached only if the number of items was right, since the assertion above returns from the
    // test otherwise.
    EXPECT_EQ(table.sum_amount, c.sum_amount);
    EXPECT_EQ(table.sum_tax, c.sum_tax);
}

// The fully electronic invoice's headings, as the text layer gives them.
std::vector<L> e_invoice(std::vector<L> body, std::vector<L> headings = {
    {"项目名称", 205, 372}, {"规格型号", 468, 371}, {"单位", 615, 371}, {"数量", 740, 371}, {"单价", 922, 371},
    {"金额", 1130, 371}, {"税率/征收率", 1319, 371}, {"税额", 1508, 371}}) {
    // headings is taken by value, so adding to it leaves the caller's list alone. A case may
    // replace the default row with a misread one and keep the same body, which shows whether the
    // columns are still found.
    headings.insert(headings.end(), body.begin(), body.end());
    // Stands at 773, below the totals row that the cases put at about 712. A case can drop or
    // damage the word "合计" in its own lines and the page still goes on under the sums.
    headings.push_back({"价税合计（大写）", 199, 773});
    return headings;
}

// Two items and their totals row. The figures agree with one another: 5 × 160 = 800 and 10 × 20 =
// 200, the 13% tax is 104 and 26, and the sums are 1,000 and 130. A changed figure has to keep
// this, as an amount is weighed against quantity times unit price. The figures stand up to 71
// right of their headings, as 26.00 at 1579 does under the tax heading at 1508.
const std::vector<L> OFFICE_LINES = {
    {"*办公用品*打印纸", 134, 413}, {"A4 70g", 414, 414}, {"箱", 614, 413}, {"5", 805, 413}, {"160.00", 983, 413},
    {"800.00", 1194, 413}, {"13%", 1319, 413}, {"104.00", 1574, 413}, {"*办公用品*签字笔", 135, 454}, {"0.5mm", 415, 454},
    {"盒", 614, 455}, {"10", 800, 455}, {"20.00", 988, 454}, {"200.00", 1195, 454}, {"13%", 1319, 455},
    {"26.00", 1579, 454}, {"合计", 206, 712}, {"¥1,000.00", 1180, 713}, {"¥130.00", 1567, 713}};

// Expected of OFFICE_LINES with complete headings and again in Photos, where one or two headings
// are cut, misread or lost. Sharing one constant states that the result must not depend on that.
// The values follow the fields of ColumnsRow: model, unit, unit price, rate, tax.
const std::vector<ColumnsRow> OFFICE_ROWS = {{"A4 70g", "箱", 160, 0.13, 104}, {"0.5mm", "盒", 20, 0.13, 26}};

// A value is kept out of a foreign column even when it is within that column's reach. In
// QuantityNeverSlidesIntoALostUnitPrice the 2 at 912 is 111 from the price heading at 1023, less
// than 175, but 55 from its own at 857, so the unit price stays empty. In
// ReceiptStandardAndPayeeUnit the second "单位" is inside a line at y 680, below the totals, and
// does not disturb the unit column at 600. ModelInTwoBoxes expects a sum of 800 and no tax sum, as
// its totals row has no figure under the tax heading.
INSTANTIATE_TEST_SUITE_P(Cases, LineColumnsTest, ::testing::ValuesIn(std::vector<ColumnsCase>{
    {"ElectronicInvoice", e_invoice(OFFICE_LINES), OFFICE_ROWS, 1000, 130},
    {"ModelInTwoBoxes",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"A4", 400, 414}, {"70g", 440, 414}, {"800.00", 1194, 413},
                {"合计", 206, 712}, {"¥800.00", 1180, 713}}),
     {{"A4 70g", "", std::nullopt, std::nullopt, std::nullopt}}, 800, std::nullopt},
    {"EmptyColumnsStayEmpty",
     e_invoice({{"*信息技术服务*咨询费", 190, 510}, {"2", 740, 510}, {"5,000.00", 1130, 510}, {"6%", 1319, 510},
                {"300.00", 1508, 510}, {"合计", 206, 712}}),
     {{"", "", std::nullopt, 0.06, 300}}, std::nullopt, std::nullopt},
    {"FractionalRate",
     e_invoice({{"*运输服务*客运", 190, 510}, {"1,000.00", 1130, 510}, {"1.5%", 1319, 510}, {"15.00", 1508, 510},
                {"合计", 206, 712}}),
     {{"", "", std::nullopt, 0.015, 15}}, std::nullopt, std::nullopt},
    {"ExemptRateIsNone",
     e_invoice({{"*蔬菜*白菜", 190, 510}, {"100.00", 1130, 510}, {"免税", 1319, 510}, {"***", 1508, 510}, {"合计", 206, 712}}),
     {{"", "", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
    {"ModelPartedFromTheNamesBox",
     photo_e_invoice({{"*计算机外部设备*无线键盘鼠标27英寸", 414, 793, 433}, {"个", 745, 793, 25},
                      {"148", 889, 794, 44}, {"1,787.84", 1251, 794, 98}, {"3%", 1369, 794, 42}, {"套装", 222, 829, 55}}),
     {{"27英寸", "个", std::nullopt, 0.03, std::nullopt}}, std::nullopt, std::nullopt},
    {"UnitNeverANumber",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"7", 614, 413}, {"800.00", 1194, 413}, {"合计", 206, 712}}),
     {{"", "", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
    {"ModelLongerThanTheNameStaysTheModel",
     e_invoice({{"*日用品*水杯", 134, 413, 130}, {"不锈钢真空保温加厚款", 455, 414, 200}, {"个", 614, 413, 24},
                {"120.00", 1194, 413, 70}, {"合计", 206, 712}}),
     {{"不锈钢真空保温加厚款", "个", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
    // The unit price lost, the quantity beside it is no price; the amount lost, the price no amount.
    {"QuantityNeverSlidesIntoALostUnitPrice",
     {{"项目名称", 492, 400, 96}, {"单位", 728, 400, 48}, {"数量", 857, 400, 48}, {"单价", 1023, 400, 48},
      {"金额（元）", 1227, 400, 110}, {"挂号费", 470, 450, 72}, {"次", 728, 450, 24}, {"2", 912, 450, 12},
      {"10.00", 1290, 450, 60}, {"合计", 492, 700, 48}},
     {{"", "次", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
    // The fee receipt heads its unit price 标准 and prints 单位 again under its table.
    {"ReceiptStandardAndPayeeUnit",
     {{"项目名称", 400, 320}, {"单位", 600, 320}, {"数量", 720, 320}, {"标准", 880, 320}, {"金额（元）", 1060, 320},
      {"备注", 1300, 320}, {"证书工本费", 400, 370}, {"本", 600, 370}, {"2", 720, 370}, {"10.00", 880, 370},
      {"20.00", 1060, 370}, {"合计", 150, 520}, {"20.00", 1060, 520}, {"收款单位（章）：某中心", 300, 680}},
     {{"", "本", 10, std::nullopt, std::nullopt}}, 20, std::nullopt},
}), ::testing::PrintToStringParamName());

// What photos make of the headings and the totals row.
INSTANTIATE_TEST_SUITE_P(Photos, LineColumnsTest, ::testing::ValuesIn(std::vector<ColumnsCase>{
    {"TaxHeadingHalfReadBesideTheRate",
     e_invoice(OFFICE_LINES, {{"项目名称", 205, 372}, {"规格型号", 468, 371}, {"单位", 615, 371}, {"数量", 740, 371},
                              {"单价", 922, 371}, {"金额", 1130, 371}, {"税率/征收率", 1319, 371}, {"税", 1508, 371}}),
     OFFICE_ROWS, 1000, 130},
    {"RateAndTaxHeadingsMisreadBesideTheAmount",
     e_invoice(OFFICE_LINES, {{"项目名称", 205, 372}, {"规格型号", 468, 371}, {"单位", 615, 371}, {"数量", 740, 371},
                              {"单价", 922, 371}, {"金额", 1130, 371}, {"税车", 1319, 371}, {"税新", 1508, 371}}),
     OFFICE_ROWS, 1000, 130},
    {"TaxHeadingLostTheTotalsRowShowsItsColumn",
     e_invoice(OFFICE_LINES, {{"项目名称", 205, 372}, {"规格型号", 468, 371}, {"单位", 615, 371}, {"数量", 740, 371},
                              {"单价", 922, 371}, {"金额", 1130, 371}, {"税率/征收率", 1319, 371}}),
     OFFICE_ROWS, 1000, 130},
    {"WithoutARateColumnNoTaxIsGuessed",
     e_invoice(OFFICE_LINES, {{"项目名称", 205, 372}, {"规格型号", 468, 371}, {"单位", 615, 371}, {"数量", 740, 371},
                              {"单价", 922, 371}, {"金额", 1130, 371}}),
     {{"A4 70g", "箱", 160, std::nullopt, std::nullopt}, {"0.5mm", "盒", 20, std::nullopt, std::nullopt}}, 1000, std::nullopt},
    {"ModelHeadingMisreadBetweenTheNameAndTheUnit",
     e_invoice(OFFICE_LINES, {{"项目名称", 205, 372, 96}, {"格型", 460, 371, 48}, {"单位", 615, 371, 48},
                              {"数量", 740, 371}, {"单价", 922, 371}, {"金额", 1130, 371}, {"税率/征收率", 1319, 371},
                              {"税额", 1508, 371}}),
     OFFICE_ROWS, 1000, 130},
    {"RestOfTheNameHeadingIsNoModelHeading",
     e_invoice({{"*办公用品*打印纸", 134, 413, 150}, {"A4", 400, 414, 30}, {"箱", 614, 413, 24}, {"800.00", 1194, 413, 70},
                {"合计", 206, 712}},
               {{"货物或应税劳务", 150, 372, 160}, {"服务名称", 330, 372, 96}, {"单位", 615, 371, 48},
                {"金额", 1130, 371, 48}}),
     {{"", "箱", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
    {"YenSignsReadAsV",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"800.00", 1194, 413}, {"13%", 1319, 413}, {"104.00", 1574, 413},
                {"合计", 206, 712}, {"V800.00", 1180, 713}, {"V104.00", 1567, 713}}),
     {{"", "", std::nullopt, 0.13, 104}}, 800, 104},
    {"TotalsWordLostAltogether",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"800.00", 1194, 413}, {"13%", 1319, 413}, {"104.00", 1574, 413},
                {"¥800.00", 1180, 713}, {"¥104.00", 1567, 713}}),
     {{"", "", std::nullopt, 0.13, 104}}, 800, 104},
    {"TotalsWordLostItsFirstHalf",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"800.00", 1194, 413}, {"13%", 1319, 413}, {"104.00", 1574, 413},
                {"计", 246, 712}, {"¥800.00", 1180, 713}, {"¥104.00", 1567, 713}}),
     {{"", "", std::nullopt, 0.13, 104}}, 800, 104},
    {"HeadingsOfAnotherRowDoNotCount",
     e_invoice({{"*办公用品*打印纸", 134, 413}, {"800.00", 1194, 413}, {"单位", 614, 600}, {"合计", 206, 712}},
               {{"项目名称", 205, 372}, {"金额", 1130, 371}, {"单位", 614, 330}}),
     {{"", "", std::nullopt, std::nullopt, std::nullopt}}, std::nullopt, std::nullopt},
}), ::testing::PrintToStringParamName());

}  // namespace
