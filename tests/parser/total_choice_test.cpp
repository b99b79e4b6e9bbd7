// The grand total from its figures and its words, and the page's own sums that decide between
// them, as the record keeps them for the workbook's checks.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "page_lines.h"
#include "parser/finders.h"
#include "parser/total_choice.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// A VAT invoice of two items with their taxes and the totals row: 1000 + 130 = 1130.
std::vector<L> invoice(const std::string& figures, const std::string& words, bool sum_row = true) {
    // Boxes with the same second number stand in one column and those with the same third number
    // in one row. The item rows hold 10 × 80.00 = 800.00 with 104.00 tax at 13%, and 20 × 10.00 =
    // 200.00 with 26.00 tax, so the items alone also give 1,000 + 130 = 1,130. A change to one of
    // these figures must keep both sums equal, as the expected totals below rest on them.
    std::vector<L> lines = {{"项目名称", 200, 300},  {"数量", 600, 300},    {"单价", 750, 300},
                            {"金额", 900, 300},      {"税率/征收率", 1050, 300}, {"税额", 1200, 300},
                            {"*纸制品*复印纸", 200, 350}, {"10", 600, 350},  {"80.00", 750, 350},
                            {"800.00", 900, 350},    {"13%", 1050, 350},   {"104.00", 1200, 350},
                            {"*纸制品*便签", 200, 390}, {"20", 600, 390},    {"10.00", 750, 390},
                            {"200.00", 900, 390},    {"13%", 1050, 390},   {"26.00", 1200, 390},
                            {"合计", 200, 500}};
    // Without the row's figures its label 合计 still stands at 500, and only the item rows are left
    // to confirm a total.
    if (sum_row) {
        lines.push_back({"¥1,000.00", 900, 500});
        lines.push_back({"¥130.00", 1200, 500});
    }
    // The label is printed even when words and figures are both empty. Label, words and figures
    // share the height 560, so they stand on one row.
    lines.push_back({"价税合计（大写）", 250, 560});
    if (!words.empty()) lines.push_back({words, 600, 560});
    // Empty figures drop the label （小写） together with the number, while a string such as "¥,,"
    // keeps the label with nothing readable behind it.
    if (!figures.empty()) lines.push_back({"（小写）" + figures, 1100, 560});
    return lines;
}

// One page and what choose_total must return and leave in PageFigures for it.
struct ChoiceCase {
    const char* name;
    std::vector<L> lines;
    std::optional<double> total;
    // The value figures is also expected where no figures were read:
    // WordsNotReadWholeLeaveTheOtherRules ends at 1000 with source F and both readings empty.
    TotalSource source;
    // The note is compared character for character, and is empty where no choice between two
    // differing amounts has to be explained.
    std::string note;
    // What each source gave by itself, whichever was chosen; nullopt means it was not read as a
    // whole amount.
    std::optional<double> in_figures, in_words;
};
// GoogleTest finds this overload through the namespace of the type, and PrintToStringParamName
// turns its output into the test's name. Names must therefore be unique within the list and made
// of letters and digits.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class TotalChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TotalChoiceTest, TakesFiguresOrWordsAndSaysWhy) {
    const ChoiceCase& c = GetParam();
    const std::vector<TextLine> lines = page(c.lines);
    PageFigures figures;
    // A note is planted beforehand, so the cases that expect an empty note pass only if
    // choose_total overwrites what was there.
    figures.total_note = "left over";
    const std::optional<double> total = choose_total(_full_text(lines), lines, _read_item_table(lines), figures);
    // Amounts are compared exactly, without a tolerance: 881.64 must come out as the very double
    // the literal gives.
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(figures.total_source, c.source);
    EXPECT_EQ(figures.total_note, c.note);
    EXPECT_EQ(figures.total_in_figures, c.in_figures);
    EXPECT_EQ(figures.total_in_words, c.in_words);
}

const auto F = TotalSource::figures;
const auto W = TotalSource::words;

// In the conflict cases 1,180 stands against 1,130, and the page's 1,000 + 130 = 1,130 decides for
// whichever side says 1,130. In the partly read words the unreadable numerals leave places open:
// 例佰酬拾壹元陆角肆分 still fits 881.64, but with 贰 in the units place it does not, so the figures 8864
// stay.
INSTANTIATE_TEST_SUITE_P(Cases, TotalChoiceTest, ::testing::ValuesIn(std::vector<ChoiceCase>{
    {"BothAgree", invoice("¥1,130.00", "壹仟壹佰叁拾圆整"), 1130, F, "", 1130, 1130},
    {"FiguresOnly", invoice("¥1,130.00", ""), 1130, F, "", 1130, std::nullopt},
    {"WordsWhenFiguresNotRead", invoice("", "壹仟壹佰叁拾圆整"), 1130, W, "", std::nullopt, 1130},
    {"WordsWhenFiguresAreCommas", invoice("¥,,", "壹仟壹佰叁拾圆整"), 1130, W, "", std::nullopt, 1130},
    {"WordsNotReadWholeLeaveTheOtherRules", invoice("", "壹仟壹佰叁拾間整"), 1000, F, "", std::nullopt, std::nullopt},
    {"TotalsRowConfirmsTheWords", invoice("¥1,180.00", "壹仟壹佰叁拾圆整"), 1130, W,
     "小写金额 1180.00 与大写金额 1130.00 不符，大写与本页合计相符，取大写", 1180, 1130},
    {"TotalsRowConfirmsTheFigures", invoice("¥1,130.00", "壹仟壹佰捌拾圆整"), 1130, F,
     "小写金额 1130.00 与大写金额 1180.00 不符，小写与本页合计相符，取小写", 1130, 1180},
    {"ItemsConfirmWithoutTotalsRow", invoice("¥1,180.00", "壹仟壹佰叁拾圆整", false), 1130, W,
     "小写金额 1180.00 与大写金额 1130.00 不符，大写与本页合计相符，取大写", 1180, 1130},
    // Words with numerals misread spell the page's sum, not the figures as read.
    {"PartlyReadWordsSpellThePageSum",
     {{"项目名称", 200, 300}, {"金额", 900, 300}, {"床位费", 200, 350}, {"881.64", 900, 350}, {"合计", 200, 500},
      {"金额合计（大写）例佰酬拾壹元陆角肆分", 400, 560}, {"（小写）¥8864", 1100, 560}},
     881.64, W, "小写金额 8864.00 与部分读出的大写金额不符，大写与本页合计 881.64 相符，取本页合计", 8864,
     std::nullopt},
    {"PartlyReadWordsSpellingNoSumLeaveTheFigures",
     {{"项目名称", 200, 300}, {"金额", 900, 300}, {"床位费", 200, 350}, {"881.64", 900, 350}, {"合计", 200, 500},
      {"金额合计（大写）例佰酬拾贰元陆角肆分", 400, 560}, {"（小写）¥8864", 1100, 560}},
     8864, F, "", 8864, std::nullopt},
    // Neither figures nor words read: the totals row and the items agreeing state the total.
    {"TotalsRowAndItemsAgreeWithoutFiguresOrWords",
     {{"项目名称", 200, 300}, {"金额", 900, 300}, {"挂号费", 200, 350}, {"2.00", 900, 350, 80}, {"诊查费", 200, 400},
      {"3.00", 900, 400, 80}, {"合l", 200, 500}, {"5.00", 900, 500, 80}},
     5, F, "", std::nullopt, std::nullopt},
    {"ItemsAloneStateNoTotal",
     {{"项目名称", 200, 300}, {"金额", 900, 300}, {"挂号费", 200, 350}, {"2.00", 900, 350, 80}, {"诊查费", 200, 400},
      {"3.00", 900, 400, 80}, {"合l", 200, 500}, {"6.00", 900, 500, 80}},
     std::nullopt, F, "", std::nullopt, std::nullopt},
    {"NoEvidenceKeepsTheFigures",
     {{"价税合计（大写）", 250, 560}, {"壹仟壹佰叁拾圆整", 600, 560}, {"（小写）¥1,180.00", 1100, 560}}, 1180, F,
     "小写金额 1180.00 与大写金额 1130.00 不符，本页无合计可核对，取小写", 1180, 1130},
}), ::testing::PrintToStringParamName());

// The recogniser's separator confusions give other readings of the figures; the one the words
// or the page's sums confirm is kept, and noted.
struct ReadingCase {
    const char* name;
    std::vector<L> lines;
    // Expected both as the returned total and as total_in_figures, so a mended reading must
    // replace the raw one in the record.
    std::optional<double> total;
    // Empty where the figures stay as read, whether they were confirmed or nothing confirmed
    // another reading.
    std::vector<std::string> notes;
};
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class FiguresReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(FiguresReadingTest, TheReadingAnotherSourceConfirmsIsKept) {
    const ReadingCase& c = GetParam();
    const std::vector<TextLine> lines = page(c.lines);
    PageFigures figures;
    const std::optional<double> total = choose_total(_full_text(lines), lines, _read_item_table(lines), figures);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(figures.total_in_figures, c.total);
    EXPECT_EQ(figures.reading_notes, c.notes);
}

// A page without items or a 合计 row, so only the words can confirm a reading of the figures.
std::vector<L> totals_only(const std::string& words, const std::string& figures) {
    return {{"价税合计（大写）", 250, 560}, {words, 600, 560}, {"（小写）" + figures, 1100, 560}};
}

// The figures of a photographed older VAT form: "（" lost before 小写, a hyphen read for the comma.
std::vector<L> figures_label_and_comma_misread() {
    // Starting with neither words nor figures leaves the totals row as the only confirmation:
    // 1-130.00 reads as 1.00, and 1,000 + 130 picks 1,130.00.
    std::vector<L> lines = invoice("", "");
    lines.push_back({"小写）", 1000, 560});
    lines.push_back({"¥1-130.00", 1150, 560});
    return lines;
}

// Each note names the raw reading first. A full-width comma or a space ends the number early, so
// ¥1，130.00 reads as 1.00; a lost point makes 113000 of 1,130.00; a point for the comma makes
// 1.13. Where nothing confirms another reading, the total stays at 1 and no note is written.
INSTANTIATE_TEST_SUITE_P(Cases, FiguresReadingTest, ::testing::ValuesIn(std::vector<ReadingCase>{
    {"FullWidthCommaConfirmedByTheWords", totals_only("壹拾贰万叁仟壹佰壹拾捌圆壹角壹分", "¥123，118.11"), 123118.11,
     {"价税合计小写读作 123.00，按 123,118.11 记录（与大写金额相符）"}},
    {"FullWidthCommaConfirmedByTheTotalsRow", invoice("¥1，130.00", ""), 1130,
     {"价税合计小写读作 1.00，按 1,130.00 记录（与本页合计相符）"}},
    {"FullWidthCommaUnconfirmedStaysAsRead", {{"价税合计", 250, 560}, {"（小写）¥1，130.00", 1100, 560}}, 1, {}},
    {"SpaceInsideTheNumber", invoice("¥1 130.00", "壹仟壹佰叁拾圆整"), 1130,
     {"价税合计小写读作 1.00，按 1,130.00 记录（与大写金额相符）"}},
    {"LostDecimalPoint", invoice("¥113000", "壹仟壹佰叁拾圆整"), 1130,
     {"价税合计小写读作 113,000.00，按 1,130.00 记录（与大写金额相符）"}},
    {"PointReadForTheThousandsComma", totals_only("壹仟壹佰叁拾圆整", "¥1.130"), 1130,
     {"价税合计小写读作 1.13，按 1,130.00 记录（与大写金额相符）"}},
    {"AsReadAndConfirmedStays", invoice("¥1,130.00", "壹仟壹佰叁拾圆整"), 1130, {}},
    {"HyphenForTheCommaAfterAHalfLabel", figures_label_and_comma_misread(), 1130,
     {"价税合计小写读作 1.00，按 1,130.00 记录（与本页合计相符）"}},
    {"LostPointSpelledByPartlyReadWords", totals_only("例佰酬拾壹元陆角肆分", "¥88164"), 881.64,
     {"价税合计小写读作 88,164.00，按 881.64 记录（与大写金额相符）"}},
    // Both readings unconfirmed: the figures as read, and the checks tell figures and words apart.
    {"NoReadingConfirmedStaysAsRead", totals_only("壹仟壹佰叁拾圆整", "¥1，180.00"), 1, {}},
}), ::testing::PrintToStringParamName());

TEST(ItemTableTest, ReadsTheTaxOfEachRowAndTheTotalsRow) {
    const ItemTable table = _read_item_table(page(invoice("¥1,130.00", "")));
    // Stops the test here if a row is missing, since the next lines index into the items.
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items[0].tax, 104);
    EXPECT_EQ(table.items[1].tax, 26);
    EXPECT_TRUE(table.tax_column);
    EXPECT_EQ(table.sum_amount, 1000);
    EXPECT_EQ(table.sum_tax, 130);
}

TEST(ItemTableTest, NotesTheLineAmountChosenByQuantityTimesPrice) {
    // The amount 80000 is 800.00 with its point lost, and 10 × 80.00 = 800 picks the right
    // reading. The note counts items from 1 and quotes both readings.
    const ItemTable table = _read_item_table(page({{"项目名称", 200, 300}, {"数量", 600, 300}, {"单价", 750, 300},
                                                   {"金额", 900, 300}, {"*纸制品*复印纸", 200, 350}, {"10", 600, 350},
                                                   {"80.00", 750, 350}, {"80000", 900, 350}, {"合计", 200, 450}}));
    ASSERT_EQ(table.items.size(), 1u);
    EXPECT_EQ(table.items[0].amount, 800);
    EXPECT_EQ(table.reading_notes,
              std::vector<std::string>{"第 1 项「*纸制品*复印纸」金额读作 80,000.00，按 800.00 记录（与数量 × 单价相符）"});
}

TEST(ItemTableTest, NotesTheLineTaxChosenByAmountTimesRate) {
    std::vector<L> lines = invoice("¥1,130.00", "");
    // Only the first item's tax matches and loses its point; 800.00 × 13% = 104.00 then decides
    // against 10,400.00. The second item stays as printed and must bring no note.
    for (L& l : lines)
        if (l.text == "104.00") l.text = "10400";
    const ItemTable table = _read_item_table(page(lines));
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items[0].tax, 104);
    EXPECT_EQ(table.reading_notes,
              std::vector<std::string>{"第 1 项「*纸制品*复印纸」税额读作 10,400.00，按 104.00 记录（与金额 × 税率相符）"});
}

TEST(ItemTableTest, WithoutTaxColumnNoTaxIsRead) {
    const ItemTable table = _read_item_table(page({{"项目名称", 200, 300}, {"金额", 900, 300}, {"西药费", 200, 350},
                                                   {"128.50", 900, 350}, {"合计", 200, 450}, {"128.50", 900, 450}}));
    ASSERT_EQ(table.items.size(), 1u);
    // A missing 税额 column gives nullopt and not 0, which keeps "no tax printed" apart from a tax
    // of zero.
    EXPECT_EQ(table.items[0].tax, std::nullopt);
    EXPECT_FALSE(table.tax_column);
    EXPECT_EQ(table.sum_amount, 128.5);
    EXPECT_EQ(table.sum_tax, std::nullopt);
}

}  // namespace
