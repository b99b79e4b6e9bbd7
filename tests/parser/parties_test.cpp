/*
 * Checks how buyer and seller names are read from the text lines of a page. Single strings go
 * straight to _name_value, while whole pages are written as L rows, which page() turns into
 * TextLine values for _find_parties. One test body runs three groups of pages: the basic label and
 * ordering rules, side-by-side and older layouts with split labels, and fee receipts with payers,
 * payees and seals. The cases share no state, so they can run in any order. Coordinates are part
 * of what is tested: some neighbouring cases differ by half a pixel, and moving a row can carry it
 * across the border its case pins.
 */
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "parser/finders.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// One text line and what must be left of it once its label is gone.
struct NameValueCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold no
    // spaces or punctuation, which gtest rejects.
    const char* name;
    // Passed on untouched, so leading, trailing and full-width spaces (U+3000) in it are part of
    // the case.
    std::string text;
    std::string value;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// PrintToStringParamName builds the test name from what it writes; without it gtest would fall
// back to its generic printing of the struct, which is no valid name.
void PrintTo(const NameValueCase& c, std::ostream* os) { *os << c.name; }

class NameValueTest : public ::testing::TestWithParam<NameValueCase> {};

// Only the first colon ends a label, so "名称：甲公司：分部" keeps its second one. Full-width and ASCII
// colons count alike, and a text with no colon is just trimmed.
TEST_P(NameValueTest, DropsAShortLabelOnceThenTrims) {
    EXPECT_EQ(_name_value(GetParam().text), GetParam().value);
}

// A label may have at most eight characters before the colon; with nine the whole text stays.
// Characters are counted, not bytes (eight of these take 24 in UTF-8), and the count comes before
// the trimming: in NineKeptButTrimmed the leading U+3000 is the ninth character, so the label is
// kept and only the outer spaces go.
INSTANTIATE_TEST_SUITE_P(Cases, NameValueTest, ::testing::ValuesIn(std::vector<NameValueCase>{
    {"Plain", "名称：甲公司", "甲公司"},
    {"OnlyFirstColon", "名称：甲公司：分部", "甲公司：分部"},
    {"SpacedLabel", "名 称 ： 甲公司 ", "甲公司"},
    {"AsciiColon", "名称:甲公司", "甲公司"},
    {"EightCharactersDropped", "一二三四五六七八：甲公司", "甲公司"},
    {"NineCharactersKept", "一二三四五六七八九：甲公司", "一二三四五六七八九：甲公司"},
    {"NineKeptButTrimmed", "\u3000一二三四五六七八：甲 ", "一二三四五六七八：甲"},
    {"ColonFirst", "：甲公司", "甲公司"},
    {"NoColon", " 甲公司\u3000", "甲公司"},
    {"LabelOnly", "名称：", ""},
}), ::testing::PrintToStringParamName());

// A page and the two names expected from it, written without their labels.
struct PartiesCase {
    const char* name;
    // Text, centre x, centre y and, where boxes must touch or overlap, the full width, which
    // page() halves. In NameInOverlappingBoxes the box at 900 with width 300 ends at 1050 and the
    // one at 1130 with width 200 starts at 1030, so they overlap by 20 and their texts are joined.
    // An omitted width gives a box without extent. page() keeps the rows in the order listed,
    // which need not be top to bottom.
    std::vector<L> lines;
    // Empty when no buyer is found, but also when the row found has no value: in
    // PayerReplacedByBuyerWindowEvenWhenEmpty a bare "名称：" in the buyer's window displaces the
    // payer 张三.
    std::string buyer;
    // May equal the buyer: in OneNameRowInSellerWindowOnly the page's single name row is expected
    // on both sides.
    std::string seller;
};

void PrintTo(const PartiesCase& c, std::ostream* os) { *os << c.name; }

// Shared by the suites Cases, RealLayouts and Receipts. The suite prefix is part of the full test
// name, so a case name has to be unique only within its own table.
class PartiesTest : public ::testing::TestWithParam<PartiesCase> {};

TEST_P(PartiesTest, FindsBuyerAndSeller) {
    // The buyer comes first in the result; swapping the two bindings would still compile, as both
    // are compared with strings.
    const auto [buyer, seller] = _find_parties(page(GetParam().lines));
    // Does not stop the test, so when the two names are swapped the report shows both sides.
    EXPECT_EQ(buyer, GetParam().buyer);
    EXPECT_EQ(seller, GetParam().seller);
}

// The page of two stacked blocks, labels on the left.
std::vector<L> stacked(double buyer_name_y) {
    // The seller's label at 900 has both 905 and 945 in its window. The bank row at 945 contains
    // 名称 too but is no name row; ExclusionsAreNoNameRows pins that, since here 905 stands above it
    // anyway. Only the buyer's row moves: 290 and 280.5 lie in the window of the label at 300,
    // while 280 lies outside and is found by reading the name rows from top to bottom, with the
    // same result.
    return {{"购买方", 60, 300},
            {"名称：甲公司", 500, buyer_name_y},
            {"纳税人识别号：91110000000000000X", 500, 330},
            {"销售方信息", 60, 900},
            {"名称：乙公司", 500, 905},
            {"开户行名称：某银行", 500, 945}};
}

// A label's window runs from 20 px above its centre to 200 px below, both ends excluded: for a
// label at 300, rows at 280 and 500 are out, 280.5 and 499.5 are in. In WindowUpperBorderExcluded
// the buyer's window is therefore empty, and the name rows are taken top to bottom instead: 甲公司 at
// 150, then 丙公司 at 500, which replaces the 乙公司 beside the seller's label. At equal height the row
// horizontally nearest the label wins; in WindowFullTieBrokenByText 100 and 20 are both 40 from
// 60, so the text decides.
INSTANTIATE_TEST_SUITE_P(Cases, PartiesTest, ::testing::ValuesIn(std::vector<PartiesCase>{
    {"LabelWindows", stacked(290), "甲公司", "乙公司"},
    {"BuyerWindowEmptyAtLowerBorder", stacked(280), "甲公司", "乙公司"},
    {"BuyerWindowJustInside", stacked(280.5), "甲公司", "乙公司"},
    {"WindowLowerBorderExcluded",
     {{"购买方", 60, 300}, {"名称：丁公司", 500, 280}, {"名称：甲公司", 500, 290}, {"销售方信息", 60, 900},
      {"名称：乙公司", 500, 905}},
     "甲公司", "乙公司"},
    {"WindowUpperBorderExcluded",
     {{"购买方", 60, 300}, {"名称：丙公司", 500, 500}, {"名称：甲公司", 500, 150}, {"销售方名称", 60, 700},
      {"名称：乙公司", 500, 705}},
     "甲公司", "丙公司"},
    {"WindowJustInsideUpperBorder",
     {{"购买方", 60, 300}, {"名称：丙公司", 500, 499.5}, {"名称：甲公司", 500, 150}, {"销售方名称", 60, 700},
      {"名称：乙公司", 500, 705}},
     "丙公司", "乙公司"},
    {"NoLabelsSameCyByCx",
     {{"名称：甲公司", 900, 200}, {"名称：乙公司", 300, 200}, {"名称：丙公司", 300, 700}}, "乙公司", "甲公司"},
    {"TopToBottomReplacesLabelledSeller",
     {{"销售方信息", 60, 900}, {"名称：乙公司", 500, 905}, {"名称：丙公司", 500, 100}}, "丙公司", "乙公司"},
    {"ExclusionsAreNoNameRows",
     {{"名称：甲公司", 500, 100}, {"开户行名称：某银行", 500, 120}, {"银行账号名称：1", 500, 140},
      {"地址名称：北京", 500, 160}, {"电话名称：1", 500, 180}, {"统一社会信用代码名称：1", 500, 200},
      {"纳税人识别号名称：1", 500, 220}},
     "甲公司", ""},
    {"StandaloneChengBeforeColon", {{"称 ：甲公司", 500, 100}}, "甲公司", ""},
    {"Payer", {{"交款人： 张三 （个人）", 300, 200}}, "张三", ""},
    {"PayerFullWidthSpaceAndAsciiColon", {{"交款人:\u3000李四", 300, 200}}, "李四", ""},
    {"PayerReplacedByTwoNameRows",
     {{"交款人：张三", 300, 200}, {"名称：甲公司", 300, 300}, {"名称：乙公司", 300, 400}}, "甲公司", "乙公司"},
    {"PayerNeedsColonDirectlyAfter", {{"交款人统一社会信用代码：123", 300, 200}}, "", ""},
    {"PayerNeedsANonSpace", {{"交款人：\u3000", 300, 200}, {"交款人：王五", 300, 300}}, "王五", ""},
    {"PayerReplacedByBuyerWindowEvenWhenEmpty",
     {{"交款人：张三", 300, 200}, {"购买方", 60, 400}, {"名称：", 500, 410}}, "", ""},
    {"BuyerLabelHoldingPayerIsNoLabel",
     {{"购买方交款人：张三", 60, 300}, {"名称：甲公司", 500, 800}}, "张三", ""},
    {"OneNameRowInSellerWindowOnly", {{"销售方信息", 60, 900}, {"名称：乙公司", 500, 905}}, "乙公司", "乙公司"},
    {"OneNameRowBuyerOnly", {{"名称：甲公司", 500, 100}}, "甲公司", ""},
    {"LabelThatIsANameRow",
     {{"购买方名称：甲公司", 300, 300}, {"销售方名称：乙公司", 300, 700}}, "甲公司", "乙公司"},
    {"WindowEqualCyNearestLabelWins",
     {{"购买方", 60, 300}, {"名称：乙公司", 900, 310}, {"名称：甲公司", 500, 310}, {"销售方信息", 60, 600},
      {"名称：丙公司", 500, 610}},
     "甲公司", "丙公司"},
    {"WindowFullTieBrokenByText",
     {{"购买方", 60, 300}, {"名称：甲公司", 100, 310}, {"名称：乙公司", 20, 310}, {"销售方信息", 60, 600},
      {"名称：丙公司", 500, 610}},
     "乙公司", "丙公司"},
    {"NoNameRows", {{"购买方", 60, 300}, {"销售方信息", 60, 900}}, "", ""},
}), ::testing::PrintToStringParamName());

// Fully electronic invoices print the two blocks side by side; small scans put "名称：" and
// the company in separate boxes, with rows only ~19 px apart.
INSTANTIATE_TEST_SUITE_P(RealLayouts, PartiesTest, ::testing::ValuesIn(std::vector<PartiesCase>{
    // Each label window holds both name rows; the row nearest each label is its own.
    {"SideBySideLabelWindows",
     {{"购买方信息", 40, 300}, {"名称：甲公司", 400, 312}, {"销售方信息", 840, 300}, {"名称：乙公司", 1200, 310}},
     "甲公司", "乙公司"},
    {"SideBySideHalfPixelApartNoLabels", {{"名称：甲公司", 400, 300.5}, {"名称：乙公司", 1200, 300}}, "甲公司", "乙公司"},
    {"NameRowsJustUnder22ApartAreOneRow", {{"名称：甲公司", 1200, 300}, {"名称：乙公司", 400, 321.9}}, "乙公司", "甲公司"},
    {"NameRows22ApartAreTwoRows", {{"名称：甲公司", 1200, 300}, {"名称：乙公司", 400, 322}}, "甲公司", "乙公司"},
    {"WindowRowsOutside22OfTopNotConsidered",
     {{"购买方", 60, 300}, {"名称：甲公司", 900, 300}, {"名称：乙公司", 100, 322}, {"销售方信息", 60, 900},
      {"名称：丙公司", 500, 905}},
     "甲公司", "丙公司"},
    {"WindowRowsJustInside22OfTopNearestLabel",
     {{"购买方", 60, 300}, {"名称：甲公司", 900, 300}, {"名称：乙公司", 100, 321.9}, {"销售方信息", 60, 900},
      {"名称：丙公司", 500, 905}},
     "乙公司", "丙公司"},
    // The buyer window reaches down to the seller's row, which both windows then take.
    {"SameCompanyBothSidesFallsBackToTopToBottom",
     {{"名称：甲公司", 500, 300}, {"购买方", 60, 700}, {"销售方信息", 60, 880}, {"名称：乙公司", 500, 890}},
     "甲公司", "乙公司"},
    {"SameCompanyKeptWhenNoOtherName", {{"销售方信息", 60, 900}, {"名称：乙公司", 500, 905}}, "乙公司", "乙公司"},
    {"SameCompanyKeptWhenAllNamesEqual",
     {{"购买方", 60, 300}, {"名称：乙公司", 500, 305}, {"销售方信息", 60, 900}, {"名称：乙公司", 500, 905}},
     "乙公司", "乙公司"},
    {"NameInNextBox",
     {{"名称：", 300, 300}, {"北京甲公司", 560, 305}, {"名称:", 1100, 300}, {"　上海乙公司 ", 1360, 295}},
     "北京甲公司", "上海乙公司"},
    {"NameInNextBoxNearestToTheRight",
     {{"名称：", 300, 300}, {"乙公司", 900, 300}, {"甲公司", 500, 300}, {"名称：丙公司", 300, 600}}, "甲公司", "丙公司"},
    {"NameInNextBoxJustUnder12", {{"名称：", 300, 300}, {"甲公司", 500, 311.5}, {"名称：丙公司", 300, 600}}, "甲公司", "丙公司"},
    {"LineBelowAt12IsNotTheName",
     {{"名称：", 300, 300}, {"纳税人识别号：9111", 500, 312}, {"名称：丙公司", 300, 600}}, "", "丙公司"},
    {"LineToTheLeftIsNotTheName", {{"甲公司", 100, 300}, {"名称：", 300, 300}, {"名称：丙公司", 300, 600}}, "", "丙公司"},
    {"NextBoxThatIsANameRowLeavesItEmpty", {{"名称：", 300, 300}, {"名称：乙公司", 900, 300}}, "", "乙公司"},
    {"NonEmptyNameIgnoresNextBox", {{"名称：甲公司", 300, 300}, {"分公司", 600, 300}}, "甲公司", ""},
    // The older VAT form prints "名　称：" in a box of its own, and photos lose its colon.
    {"LabelWithoutColonNameInNextBox",
     {{"名 称", 200, 267}, {"北京某某贸易有限公司", 372, 268}, {"名称", 209, 623}, {"上海某某办公设备有限公司", 387, 623}},
     "北京某某贸易有限公司", "上海某某办公设备有限公司"},
    {"LabelWithoutColonAndNothingBesideIsEmpty", {{"名称", 200, 267}, {"名称：丙公司", 300, 600}}, "", "丙公司"},
    // A long name comes in two boxes that overlap, the character at the seam read in both.
    {"NameInOverlappingBoxes",
     {{"名称：甲公司", 300, 300, 300}, {"名称：乙丙五金制品", 900, 300, 300}, {"品（集团）有限公司", 1130, 301, 200}},
     "甲公司", "乙丙五金制品（集团）有限公司"},
    {"ValueBesideItsLabelInOverlappingBoxes",
     {{"名称：", 150, 300, 60}, {"乙丙新能源销售服务", 350, 300, 300}, {"务（集团）有限公司", 580, 300, 200},
      {"名称：丁公司", 300, 600, 200}},
     "乙丙新能源销售服务（集团）有限公司", "丁公司"},
    {"BoxBesideWithAGapIsNoContinuation",
     {{"名称：甲公司", 300, 300, 200}, {"乙公司", 600, 300, 100}}, "甲公司", ""},
    {"OverlappingSealIsNoContinuation",
     {{"名称：甲公司", 300, 300, 200}, {"发票专用章", 420, 302, 90}}, "甲公司", ""},
    // "名　称：" letter-spaced: "称：" lost or misread in a box of its own.
    {"LabelsFirstHalfAloneNameInNextBox",
     {{"名称：甲公司", 300, 300}, {"名", 150, 700, 30}, {"乙丙新能源汽车销售服务有限责任公司", 500, 700, 500}}, "甲公司",
     "乙丙新能源汽车销售服务有限责任公司"},
    {"LabelsHalvesInBoxesOfTheirOwn",
     {{"名", 150, 300, 25}, {"称：", 210, 300, 30}, {"甲公司", 400, 300, 300}, {"名称：乙公司", 300, 700}}, "甲公司",
     "乙公司"},
    {"LabelsSecondHalfMisreadAlone",
     {{"名称：甲公司", 300, 300}, {"名", 210, 700, 15}, {"标", 245, 700, 48}, {"乙公司", 390, 700, 186}}, "甲公司", "乙公司"},
    {"LabelsFirstHalfWithNothingBesideIsNoNameRow", {{"名", 150, 300, 25}, {"名称：乙公司", 300, 700}}, "乙公司", ""},
    // The older form's "名称：" lost: the name stands on the row right above its tax number's.
    {"BuyersLabelLostNameAboveItsNumber",
     {{"乙丙医疗器械（集团）有限公司", 460, 300, 380}, {"纳税人识别号：91110108MA01ABCD2H", 330, 345, 400},
      {"名", 150, 980, 24}, {"称：", 205, 980, 32}, {"丁戊医疗器械有限责任公司", 430, 980, 330},
      {"纳税人识别号：91310115MA1K4EFG7J", 330, 1025, 400}},
     "乙丙医疗器械（集团）有限公司", "丁戊医疗器械有限责任公司"},
    {"LabelAboveTheNumberIsNoName",
     {{"机器编号：499000225400", 170, 300, 220}, {"纳税人识别号：91110108MA01ABCD2H", 330, 345, 400},
      {"名称：丁公司", 300, 980, 200}, {"纳税人识别号：91310115MA1K4EFG7J", 330, 1025, 400}},
     "丁公司", ""},
    {"NameFarAboveTheNumberIsNoName",
     {{"价税合计（大写）", 280, 300, 140}, {"纳税人识别号：91110108MA01ABCD2H", 330, 400, 400}}, "", ""},
    {"NameBesideItsOwnLabelIsNotTakenTwice",
     {{"名称：", 160, 300, 60}, {"乙丙公司", 400, 300, 300}, {"纳税人识别号：91110108MA01ABCD2H", 330, 345, 400}},
     "乙丙公司", ""},
    {"HeadingHoldingNameIsNoLabel",
     {{"项目名称", 200, 267}, {"打印纸", 372, 268}, {"名称：丙公司", 300, 600}}, "丙公司", ""},
}), ::testing::PrintToStringParamName());

// Fee receipts print their payee only as "收款单位（章）：…" beside the seal.
INSTANTIATE_TEST_SUITE_P(Receipts, PartiesTest, ::testing::ValuesIn(std::vector<PartiesCase>{
    {"PayeeAfterItsLabel",
     {{"交款人：张三", 300, 200}, {"收款单位（章）：某某市第一人民医院", 320, 847}, {"收款人：李娜", 1368, 847}},
     "张三", "某某市第一人民医院"},
    {"PayeeAsciiParenthesesAndColon", {{"收款单位(章): 某登记中心 ", 320, 847}}, "", "某登记中心"},
    {"PayeeWithoutSealMark", {{"收款单位：某登记中心", 320, 847}}, "", "某登记中心"},
    {"PayeeInTheBoxToTheRight",
     {{"收款单位（章）：", 200, 847}, {"收款人：李娜", 1368, 847}, {"某某市第一人民医院", 500, 850}}, "",
     "某某市第一人民医院"},
    {"OnlyTheSealLeavesItEmpty", {{"收款单位（章）：", 200, 847}, {"复核：王五", 200, 900}}, "", ""},
    {"CashierIsNoPayee", {{"收款人：李娜", 1368, 847}}, "", ""},
    {"PayerLabelMisread", {{"交教人：南京某某工程有限公司", 300, 200}, {"收款人：李娜", 1368, 847}}, "南京某某工程有限公司", ""},
    {"MisreadPayerLabelNeedsItsColon", {{"交教人南京某某工程有限公司", 300, 200}}, "", ""},
    {"CashiersLineIsNoMisreadPayer", {{"收款人：李娜", 1368, 200}, {"交散人：张三", 300, 300}}, "张三", ""},
    // Seals and signature lines stand beside the labels on receipts and invoices alike.
    {"SignatureLineBesideAnEmptyPayeeIsNoPayee",
     {{"收款单位（章）：", 200, 847, 200}, {"复核人：周敏", 1115, 850, 130}, {"收款人：李娜", 1411, 849, 131}}, "", ""},
    {"MisreadSignatureLineBesideAnEmptyPayeeIsNoPayee",
     {{"收款单位（章）：", 200, 847, 200}, {"复核入：周敏", 1115, 850, 130}}, "", ""},
    {"SealBetweenThePayeeLabelAndItsName",
     {{"收款单位（章）：", 200, 847, 200}, {"财务专用章", 420, 850, 80}, {"某某市第一人民医院", 700, 845, 240}}, "",
     "某某市第一人民医院"},
    {"SealAfterThePayeeLabelIsNoPayee", {{"收款单位（章）：财务专用章", 300, 847, 300}}, "", ""},
    {"PayerLabelIsNoSignature", {{"交款人：张三", 300, 200, 120}}, "张三", ""},
    {"SealOverTheSellerName",
     {{"名称：甲公司", 300, 300, 200}, {"名称：", 900, 300, 60}, {"发票专用章", 1000, 302, 90},
      {"上海乙公司", 1150, 300, 130}},
     "甲公司", "上海乙公司"},
    {"MisreadSealOverTheSellerName",
     {{"名称：甲公司", 300, 300, 200}, {"名称：", 900, 300, 60}, {"发票专用草", 1000, 302, 90}}, "甲公司", ""},
    {"SealOfTheSellerAsItsName", {{"名称：甲公司", 300, 300, 200}, {"名称：乙公司财务专用章", 900, 300, 300}},
     "甲公司", ""},
    // The seal's rim prints the seller's name again, and the detector takes part of it into
    // the name's box.
    {"SealRimReadIntoTheSellerName",
     {{"名称：甲公司", 300, 300, 200}, {"名称：乙丙丁物业管理有限公司业管理有限公司", 900, 300, 420},
      {"发票专用章", 1000, 340, 90}},
     "甲公司", "乙丙丁物业管理有限公司"},
    {"SealRimReadIntoTheNameBesideItsLabel",
     {{"名称：", 200, 300, 60}, {"甲乙丙丁用品有限公司乙丙丁用品有限公司", 450, 300, 420}, {"名称：戊公司", 300, 600, 200}},
     "甲乙丙丁用品有限公司", "戊公司"},
    {"SellerFoundOtherwiseStays",
     {{"名称：甲公司", 500, 300}, {"名称：乙公司", 500, 400}, {"收款单位（章）：丙单位", 320, 847}}, "甲公司", "乙公司"},
}), ::testing::PrintToStringParamName());

}  // namespace
