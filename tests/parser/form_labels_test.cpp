/*
 * Checks how the text boxes of a page are told apart as the form's own words and how they are
 * assigned to the columns of its table. Single strings go through two label predicates, whole
 * pages through the search for labels printed vertically, and single boxes through TableColumns.
 * The page helper turns the short box notation of the cases into the lines the last two take.
 * Refused inputs stand beside accepted ones, so the case tables mark both sides of a limit.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/form_labels.h"
#include "parser/table_columns.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// The two answers are separate but not independent in these cases: a seal or signature is also a
// form label, while an area label such as "密码区" is a form label only.
struct LabelCase {
    const char* name;
    std::string text;
    bool form_label;
    bool seal_or_signature;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class FormLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(FormLabelTest, ReadsTheFormsOwnWords) {
    EXPECT_EQ(is_form_label(GetParam().text), GetParam().form_label);
    EXPECT_EQ(is_seal_or_signature(GetParam().text), GetParam().seal_or_signature);
}

// A misread label needs its colon to be accepted: "机器编兮：" passes with one wrong character, but the
// same text without the colon does not. Likewise "开票入：王芳" is a signature line, while "开票费", also
// one character off, is an ordinary word.
INSTANTIATE_TEST_SUITE_P(Cases, FormLabelTest, ::testing::ValuesIn(std::vector<LabelCase>{
    {"AreaLabel", "密码区", true, false},
    {"AreaLabelLetterSpaced", "备　注", true, false},
    {"AreaLabelWithItsValue", "机器编号：499099775570", true, false},
    {"AreaLabelMisreadBeforeItsColon", "机器编兮：499099775570", true, false},
    {"AreaLabelMisreadWithoutColonIsNone", "机器编兮499099775570", false, false},
    {"AreaLabelInsideATextIsNone", "*服务*密码区维护", false, false},
    {"SignatureLine", "复核人：周敏", true, true},
    {"SignatureLineWithoutColon", "开票人王芳", true, true},
    {"SignatureLabelMisreadBeforeItsColon", "开票入：王芳", true, true},
    {"WordOneCharacterOffASignatureLabel", "开票费", false, false},
    {"PayerLabelKeepsItsPlace", "交款人：张三", false, false},
    {"PayeeLabelKeepsItsPlace", "收款单位（章）：某中心", false, false},
    {"Seal", "财务专用章", true, true},
    {"SealMisread", "发票专用草", true, true},
    {"SealWithItsOwner", "上海某某有限公司发票专用章", true, true},
    {"SealEndReadExactly", "某某中心专用章", true, true},
    {"SealEndMisreadIsNone", "某某专用车", false, false},
    {"Company", "上海某某办公设备有限公司", false, false},
    {"Item", "*办公用品*打印纸", false, false},
}), ::testing::PrintToStringParamName());

struct VerticalCase {
    const char* name;
    std::vector<L> lines;
    // One mark for each box in the order given, not for each character, so "密" and "码区" together
    // need two marks. Order matters here, because the boxes may arrive in another order than they
    // stand on the page.
    std::vector<bool> marks;
};
void PrintTo(const VerticalCase& c, std::ostream* os) { *os << c.name; }

class VerticalLabelTest : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalLabelTest, MarksTheCharactersOfVerticalLabels) {
    EXPECT_EQ(vertical_label_marks(page(GetParam().lines)), GetParam().marks);
}

// The accepted boxes stand 14 to 30 apart with nearly equal x, as 505, 519 and 534 do for "销售方".
// Steps of 70 down, or of 40 sideways, break the label. A run stops where the label ends: "纸"
// below "备注" stays unmarked although its spacing is the same.
INSTANTIATE_TEST_SUITE_P(Cases, VerticalLabelTest, ::testing::ValuesIn(std::vector<VerticalCase>{
    {"OneBoxACharacter", {{"销", 120, 505}, {"售", 119, 519}, {"方", 119, 534}}, {true, true, true}},
    {"OneCharacterLost", {{"买", 127, 236}, {"方", 127, 250}}, {true, true}},
    {"TwoCharactersInABox", {{"密", 662, 222}, {"码区", 661, 245}}, {true, true}},
    {"OtherOrderOnThePage", {{"方", 119, 534}, {"销", 120, 505}, {"售", 119, 519}}, {true, true, true}},
    {"RunGoesOnIntoCellsBelow", {{"备", 100, 150}, {"注", 100, 180}, {"纸", 100, 210}}, {true, true, false}},
    {"ALabelInOneBoxIsNoVerticalLabel", {{"纸", 100, 150}, {"备注", 100, 200}}, {false, false}},
    {"NotOneAboveAnother", {{"销", 120, 505}, {"售", 160, 519}, {"方", 200, 534}}, {false, false, false}},
    {"TooFarApart", {{"销", 120, 400}, {"售", 120, 470}, {"方", 120, 540}}, {false, false, false}},
    {"StackedCellsOfNoLabel", {{"纸", 100, 150}, {"笔", 100, 190}, {"墨", 100, 230}}, {false, false, false}},
}), ::testing::PrintToStringParamName());

struct ColumnCase {
    const char* name;
    L box;
    std::optional<Column> column;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class TableColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

// Headings at 200 (name), 500 (quantity) and 700 (amount): the columns part at 350 and 600.
TEST_P(TableColumnsTest, PutsABoxInTheColumnItOverlapsMost) {
    // The headings are passed out of page order on purpose of the case: the results below hold
    // only if the columns are ordered by position and not by their place in this list.
    const TableColumns columns({{Column::amount, 700}, {Column::name, 200}, {Column::qty, 500}});
    const auto lines = page({GetParam().box});
    EXPECT_EQ(columns.column_of(lines.front()), GetParam().column);
}

// A box centred on 600 reaches equally far into quantity and amount, so overlap cannot decide and
// its centre does; a centre exactly on a parting belongs to the right-hand column. The outer
// columns have no outer edge, which is why -900 and 5000 still find one.
INSTANTIATE_TEST_SUITE_P(Cases, TableColumnsTest, ::testing::ValuesIn(std::vector<ColumnCase>{
    {"CentreOnlyLeftOfTheParting", {"5", 349, 0}, Column::name},
    {"CentreOnlyOnThePartingIsTheRightColumn", {"5", 350, 0}, Column::qty},
    {"FarLeftIsTheFirstColumn", {"纸", -900, 0}, Column::name},
    {"FarRightIsTheLastColumn", {"5", 5000, 0}, Column::amount},
    {"WideBoxMostlyLeftOfItsCentre", {"1,000.00", 610, 0, 100}, Column::amount},
    {"WideBoxMostlyInTheQuantityColumn", {"1,000.00", 590, 0, 40}, Column::qty},
    {"EqualOverlapsTheColumnOfItsCentre", {"12", 600, 0, 20}, Column::amount},
}), ::testing::PrintToStringParamName());

// The parameterised cases are registered as Cases/TableColumnsTest, so this plain suite of the
// same name does not mix two fixture classes in one suite.
TEST(TableColumnsTest, AColumnTheBoxCannotBeIsPassedOver) {
    const TableColumns columns({{Column::amount, 700}, {Column::name, 200}, {Column::qty, 500}});
    const auto lines = page({{"1,000.00", 590, 0, 40}});
    // Without the second argument this box falls in the quantity column. Ruling that column out
    // hands it to the amount, the other column it touches; ruling out the name changes nothing.
    // With a single column ruled out, no column is left.
    EXPECT_EQ(columns.column_of(lines.front(), Column::qty), Column::amount);
    EXPECT_EQ(columns.column_of(lines.front(), Column::name), Column::qty);
    EXPECT_EQ(TableColumns({{Column::rate, 700}}).column_of(lines.front(), Column::rate), std::nullopt);
}

TEST(TableColumnsTest, NoHeadingsNoColumn) {
    EXPECT_EQ(TableColumns({}).column_of(page({{"5", 100, 0}}).front()), std::nullopt);
}

}  // namespace
