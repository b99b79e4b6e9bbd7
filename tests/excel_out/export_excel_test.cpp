/*
 * Exports invoice records and check findings with export_excel, reads the workbook back from disk
 * and compares its texts, numbers, styles, widths and filter ranges with the constants below. The
 * fixture's write() is the way in: it exports, reopens the file and loads the four sheets, which a
 * test then examines along with the returned counts and total. The expect_ helpers hold the look
 * of header, body and total rows and the frame of a sheet, so a change of layout belongs in them
 * and in the constants.
 */
#include "excel_out/export_excel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "common/error.h"
#include "common/money.h"
#include "workbook_fixture.h"

namespace tessavel::excel_out::testing {
namespace {

using parser::InvoiceRecord;
using parser::LineItem;

// The header rows the workbook had before its later columns, as people's formulas and macros
// know them: the later columns follow these, which keep their order, names and widths.
const std::array<std::string, 9> SUMMARY_HEADER_TEXTS{
    "文件名", "发票号码", "开票日期", "购买方", "销售方", "项目数", "项目金额合计", "价税合计", "备注"};
const std::array<std::string, 10> DETAIL_HEADER_TEXTS{"文件名", "发票号码", "开票日期", "购买方", "销售方",
                                                      "序号", "项目名称", "数量", "项目金额", "价税合计(票)"};
// Compared with the result of displayed_width, not with the raw width stored in the file.
const std::array<double, 9> SUMMARY_WIDTHS{40, 24, 12, 14, 26, 8, 13, 13, 28};
const std::array<double, 10> DETAIL_WIDTHS{40, 24, 12, 14, 26, 6, 42, 10, 12, 13};
const std::array<std::string, 4> CHECK_HEADER_TEXTS{"文件名", "发票号码", "检查项", "说明"};
const std::array<double, 4> CHECK_WIDTHS{40, 24, 24, 70};

// The later columns, J to R of 票据汇总 and K to Q of 明细.
const std::array<std::string, 9> SUMMARY_LATER_TEXTS{"发票类型", "发票代码", "合计金额", "合计税额",
                                                     "购买方纳税人识别号", "销售方纳税人识别号", "校验码",
                                                     "来源", "同票文件"};
const std::array<double, 9> SUMMARY_LATER_WIDTHS{26, 14, 13, 12, 22, 22, 24, 30, 40};
const std::array<std::string, 7> DETAIL_LATER_TEXTS{"规格型号", "单位", "单价", "税率", "税额", "发票类型", "发票代码"};
const std::array<double, 7> DETAIL_LATER_WIDTHS{16, 6, 12, 8, 12, 26, 14};
const std::array<std::string, 7> CATEGORY_HEADER_TEXTS{"分类", "票种", "分组", "数量", "合计金额", "合计税额", "价税合计"};
const std::array<double, 7> CATEGORY_WIDTHS{16, 18, 30, 8, 14, 13, 14};
// Nine early and nine later columns, A to R; the detail sheet has ten and seven, A to Q. The
// filter ranges in the tests end at these letters, so a new column changes the arrays, these
// counts and those ranges together.
constexpr int SUMMARY_COLUMN_COUNT = 18;
constexpr int DETAIL_COLUMN_COUNT = 17;
// Letters of the columns shown with two decimals. They depend on the order of the header arrays: L
// and M are the third and fourth of the later columns, which start at J.
const std::initializer_list<char> SUMMARY_MONEY{'G', 'H', 'L', 'M'};
const std::initializer_list<char> DETAIL_MONEY{'I', 'J', 'O'};
// Detail columns with a format of their own. The unit price in M shows at least two and at most
// eight decimals, so 1.5 appears as 1.50 and 0.123456 in full; the rate in N is shown as a whole
// percent.
const std::map<char, std::string> DETAIL_FORMATS{{'M', "#,##0.00######"}, {'N', "0%"}};

// Builds a reference such as "G2". The column is a single letter, so this reaches no further than
// Z.
std::string ref(char column, int row) { return std::string(1, column) + std::to_string(row); }

void expect_borders(const ReadStyle& style) {
    for (const ReadSide* side : {&style.left, &style.right, &style.top, &style.bottom}) {
        EXPECT_EQ(side->style, "thin");
        // Colours are read as ARGB, so the leading FF is the opacity and BFBFBF the grey.
        EXPECT_EQ(side->color, "FFBFBFBF");
    }
}

void expect_font(const ReadStyle& style, bool bold) {
    EXPECT_EQ(style.font_name, "微软雅黑");
    EXPECT_EQ(style.font_size, 10);
    EXPECT_EQ(style.bold, bold);
}

// Checks every cell of a row against the row kind's look, and the money columns' format and
// any other column's.
void expect_row_style(const WorkbookReader& book, const ReadSheet& sheet, int row, int columns,
                      const std::string& kind, std::initializer_list<char> money_columns,
                      const std::map<char, std::string>& formats = {}) {
    for (int i = 0; i < columns; ++i) {
        const char column = static_cast<char>('A' + i);
        SCOPED_TRACE(ref(column, row) + " (" + kind + ")");
        const ReadCell* cell = sheet.cell(ref(column, row));
        // Cells without a value have to be stored too, since a missing cell would have no border
        // or fill. The assertion leaves this helper at the first gap, before the null pointer is
        // used; the calling test goes on.
        ASSERT_NE(cell, nullptr);
        const ReadStyle style = book.style(cell->style);
        expect_borders(style);
        const bool money = std::find(money_columns.begin(), money_columns.end(), column) != money_columns.end();
        if (kind == "header") {
            expect_font(style, true);
            EXPECT_EQ(style.font_color, "FFFFFFFF");
            EXPECT_EQ(style.fill_pattern, "solid");
            EXPECT_EQ(style.fill_color, "FF1F4E79");
            EXPECT_EQ(style.horizontal, "center");
            EXPECT_EQ(style.vertical, "center");
            EXPECT_EQ(style.number_format, "General");
            // Header cells look the same in every column, so the checks that depend on the column
            // are skipped.
            continue;
        }
        expect_font(style, false);
        const auto other = formats.find(column);
        // A format from the map wins over the money format, and that over General: in a detail row
        // N gives 0%, O gives #,##0.00 and A gives General.
        EXPECT_EQ(style.number_format, other != formats.end() ? other->second : money ? "#,##0.00" : "General");
        if (kind == "total") {
            EXPECT_EQ(style.fill_pattern, "solid");
            EXPECT_EQ(style.fill_color, "FFD9E2F3");
            // Empty means that no alignment is stored, so Excel falls back on its default: text to
            // the left, numbers to the right.
            EXPECT_EQ(style.horizontal, "");
            EXPECT_EQ(style.vertical, "");
        } else {
            // A cell without fill may come back with no pattern or with the pattern "none"; both
            // look the same.
            EXPECT_TRUE(style.fill_pattern.empty() || style.fill_pattern == "none") << style.fill_pattern;
            // Index 5 is column F: from there on body cells are set to the right and centred
            // vertically, text columns included, while A to E keep the default. The check sheet
            // has four columns, so it never gets there.
            EXPECT_EQ(style.horizontal, i >= 5 ? "right" : "");
            EXPECT_EQ(style.vertical, i >= 5 ? "center" : "");
        }
    }
}

// The header row and widths: `headers` from column A, then `later` after them.
template <std::size_t N, std::size_t M = 0>
void expect_sheet_frame(const ReadSheet& sheet, const std::array<std::string, N>& headers,
                        const std::array<double, N>& widths, const std::string& filter,
                        const std::array<std::string, M>& later = {}, const std::array<double, M>& later_widths = {}) {
    for (std::size_t i = 0; i < N + M; ++i) {
        const char column = static_cast<char>('A' + i);
        EXPECT_EQ(text_at(sheet, ref(column, 1)), i < N ? headers[i] : later[i - N]);
        // The widths are keyed by column number counted from 1, so A is 1. Asserting the key first
        // keeps at() from throwing on a column without a width.
        ASSERT_TRUE(sheet.widths.count(static_cast<int>(i) + 1)) << column;
        EXPECT_EQ(displayed_width(sheet.widths.at(static_cast<int>(i) + 1)), i < N ? widths[i] : later_widths[i - N])
            << column;
    }
    EXPECT_EQ(sheet.widths.size(), N + M) << "columns not listed keep the default width";
    // Freezing at A2 keeps row 1 in view while the rows below scroll.
    EXPECT_EQ(sheet.frozen_at, "A2");
    EXPECT_EQ(sheet.autofilter, filter);
}

void expect_summary_frame(const ReadSheet& sheet, const std::string& filter) {
    expect_sheet_frame(sheet, SUMMARY_HEADER_TEXTS, SUMMARY_WIDTHS, filter, SUMMARY_LATER_TEXTS, SUMMARY_LATER_WIDTHS);
}

void expect_detail_frame(const ReadSheet& sheet, const std::string& filter) {
    expect_sheet_frame(sheet, DETAIL_HEADER_TEXTS, DETAIL_WIDTHS, filter, DETAIL_LATER_TEXTS, DETAIL_LATER_WIDTHS);
}

// Holds the workbook of the latest write() and its sheets. A second write() in the same test
// replaces them all, so results needed from the first have to be checked before it.
class ExportExcelTest : public WorkbookTest {
protected:
    // Exports to out and loads the sheets from the finished file, so the values tested have been
    // through the disk. The findings default to none, which suits tests that look only at the
    // records.
    ExportInfo write(const std::vector<InvoiceRecord>& records, const std::vector<checks::Finding>& findings = {}) {
        book.reset();  // Windows replaces no file that is open
        const ExportInfo info = export_excel(records, findings, out);
        book = std::make_unique<WorkbookReader>(out);
        summary = book->sheet("票据汇总");
        detail = book->sheet("明细");
        category = book->sheet("分类汇总");
        check = book->sheet("核对");
        return info;
    }
    // The reader holds the file open, and Windows removes no open file.
    void TearDown() override {
        book.reset();
        WorkbookTest::TearDown();
    }
    std::unique_ptr<WorkbookReader> book;
    ReadSheet summary;
    ReadSheet detail;
    ReadSheet category;
    ReadSheet check;
};

TEST_F(ExportExcelTest, NoRecordsGiveHeadersAndAZeroTotalsRow) {
    const ExportInfo info = write({});
    EXPECT_EQ(info.tickets, 0);
    EXPECT_EQ(info.details, 0);
    EXPECT_EQ(info.total, 0);

    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"票据汇总", "明细", "分类汇总", "核对"}));
    EXPECT_EQ(book->active_sheet(), "票据汇总");
    // The filter range ends at the last record and leaves out the totals row, so filtering can't
    // hide the totals. Without records it is the header alone; with two records it is A1:R3 and
    // the totals stand in row 4.
    expect_summary_frame(summary, "A1:R1");
    expect_detail_frame(detail, "A1:Q1");
    // With n records the totals are in row n + 2, here row 2. The detail sheet has no totals row
    // and ends at its header.
    EXPECT_EQ(summary.last_row, 2);
    EXPECT_EQ(detail.last_row, 1);

    EXPECT_EQ(text_at(summary, "A2"), "合计");
    EXPECT_EQ(number_at(summary, "F2"), 0);
    EXPECT_EQ(number_at(summary, "G2"), 0);
    EXPECT_EQ(number_at(summary, "H2"), 0);
    EXPECT_EQ(number_at(summary, "L2"), 0);
    EXPECT_EQ(number_at(summary, "M2"), 0);
    // These cells hold no value in the totals row, but the style check below still requires them
    // to be stored.
    for (const char* empty : {"B2", "C2", "D2", "E2", "I2", "J2", "K2", "N2", "O2", "P2", "Q2", "R2"}) expect_empty(summary, empty);
    expect_row_style(*book, summary, 1, SUMMARY_COLUMN_COUNT, "header", {});
    expect_row_style(*book, summary, 2, SUMMARY_COLUMN_COUNT, "total", SUMMARY_MONEY);
    expect_row_style(*book, detail, 1, DETAIL_COLUMN_COUNT, "header", {});
}

TEST_F(ExportExcelTest, NoFindingGivesTheCheckSheetOneRowAllPassed) {
    write({make_record("a.jpg", {{"甲", "", 1}}, 1)});
    // Here the filter range does include row 2: the row that says everything passed is a body row,
    // not a totals row.
    expect_sheet_frame(check, CHECK_HEADER_TEXTS, CHECK_WIDTHS, "A1:D2");
    EXPECT_EQ(check.last_row, 2);
    EXPECT_EQ(text_at(check, "A2"), "全部通过");
    for (const char* empty : {"B2", "C2", "D2"}) expect_empty(check, empty);
    expect_row_style(*book, check, 1, 4, "header", {});
    expect_row_style(*book, check, 2, 4, "body", {});
}

TEST_F(ExportExcelTest, EveryFindingIsOneRowOfTheCheckSheetAndTheOtherSheetsStayAsTheyAre) {
    const std::vector<InvoiceRecord> records{make_record("a.jpg", {{"甲", "", 1}}, 1),
                                             make_record("b.jpg", {{"甲", "", 1}}, 1)};
    const std::vector<checks::Finding> findings{
        {1, checks::Check::duplicate, "b.jpg", "24312000000012345678", "与 a.jpg 是同一张发票"},
        {1, checks::Check::zero_item_amount, "b.jpg", "24312000000012345678", "第 2 项「乙」金额为 0"}};
    const ExportInfo info = write(records, findings);
    // Findings change neither the counts nor the other sheets: two records with one item each
    // still give two tickets and two details.
    EXPECT_EQ(info.tickets, 2);
    EXPECT_EQ(info.details, 2);
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"票据汇总", "明细", "分类汇总", "核对"}));
    EXPECT_EQ(book->active_sheet(), "票据汇总");
    expect_summary_frame(summary, "A1:R3");
    expect_detail_frame(detail, "A1:Q3");
    expect_sheet_frame(check, CHECK_HEADER_TEXTS, CHECK_WIDTHS, "A1:D3");
    EXPECT_EQ(check.last_row, 3);
    EXPECT_EQ(text_at(check, "A2"), "b.jpg");
    EXPECT_EQ(text_at(check, "B2"), "24312000000012345678");
    // Column C holds the Chinese name of the check, not the name of its enum value, so a changed
    // wording shows up here.
    EXPECT_EQ(text_at(check, "C2"), "重复发票");
    EXPECT_EQ(text_at(check, "D2"), "与 a.jpg 是同一张发票");
    EXPECT_EQ(text_at(check, "C3"), "明细金额为 0");
    EXPECT_EQ(text_at(check, "D3"), "第 2 项「乙」金额为 0");
    for (int row : {2, 3}) expect_row_style(*book, check, row, 4, "body", {});
}

TEST_F(ExportExcelTest, ThreeItemsGiveNumberedDetailRowsRepeatingTheRecord) {
    InvoiceRecord record = make_record("a_1.jpg",
                                       {{"*信息技术服务*咨询费", "", 1000},
                                        {"打印纸", "2", 30.5},
                                        {"墨盒&<配件>", "1.50", 29.5}},
                                       1060);
    record.reason = "";
    InvoiceRecord second = make_record("b.jpg", {{"餐费", "1", 88}}, 88);
    // Twenty digits with leading zeros would not survive as a number, because a double keeps about
    // 17 significant digits and no leading zeros. The number must therefore come back as text.
    second.invoice_no = "00000000000000000001";
    const ExportInfo info = write({record, second});
    EXPECT_EQ(info.tickets, 2);
    // Details count items, not records: 3 + 1 = 4. The total adds the records' own totals, 1060 +
    // 88 = 1148.
    EXPECT_EQ(info.details, 4);
    EXPECT_EQ(info.total, 1148);

    EXPECT_EQ(book->active_sheet(), "票据汇总");
    expect_summary_frame(summary, "A1:R3");
    expect_detail_frame(detail, "A1:Q5");

    for (int row = 2; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text_at(detail, ref('A', row)), "a_1.jpg");
        EXPECT_EQ(text_at(detail, ref('B', row)), "24312000000012345678");
        EXPECT_EQ(text_at(detail, ref('C', row)), "2024-05-06");
        EXPECT_EQ(text_at(detail, ref('D', row)), "甲公司");
        EXPECT_EQ(text_at(detail, ref('E', row)), "乙公司");
        // Rows 2 to 4 hold items 1 to 3, so the item number is the row less the header.
        EXPECT_EQ(number_at(detail, ref('F', row)), row - 1);
        // The record's total is repeated on every one of its item rows. Adding up column J would
        // count 1060 three times, so it is no source for a grand total.
        EXPECT_EQ(number_at(detail, ref('J', row)), 1060);
        expect_row_style(*book, detail, row, DETAIL_COLUMN_COUNT, "body", DETAIL_MONEY, DETAIL_FORMATS);
    }
    EXPECT_EQ(text_at(detail, "G2"), "*信息技术服务*咨询费");
    expect_empty(detail, "H2");
    EXPECT_EQ(text_at(detail, "H3"), "2");
    // The quantity is stored as the text of the record, which keeps the final zero; as a number it
    // would come back as 1.5.
    EXPECT_EQ(text_at(detail, "H4"), "1.50");
    // & and < have a meaning in the XML of the sheet, so they must be escaped when written to come
    // back unchanged.
    EXPECT_EQ(text_at(detail, "G4"), "墨盒&<配件>");
    EXPECT_EQ(number_at(detail, "I3"), 30.5);
    EXPECT_EQ(text_at(detail, "B5"), "00000000000000000001");

    EXPECT_EQ(text_at(summary, "A2"), "a_1.jpg");
    EXPECT_EQ(number_at(summary, "F2"), 3);
    // The items' sum, 1000 + 30.5 + 29.5, which here equals the record's own total in H. The two
    // columns have separate sources, as the next test shows.
    EXPECT_EQ(number_at(summary, "G2"), 1060);
    EXPECT_EQ(number_at(summary, "H2"), 1060);
    expect_empty(summary, "I2");
    EXPECT_EQ(text_at(summary, "A4"), "合计");
    // The totals row adds up the item counts of the records, 3 + 1.
    EXPECT_EQ(number_at(summary, "F4"), 4);
    EXPECT_EQ(number_at(summary, "G4"), 1148);
    EXPECT_EQ(number_at(summary, "H4"), 1148);
    expect_row_style(*book, summary, 2, SUMMARY_COLUMN_COUNT, "body", SUMMARY_MONEY);
    expect_row_style(*book, summary, 3, SUMMARY_COLUMN_COUNT, "body", SUMMARY_MONEY);
    expect_row_style(*book, summary, 4, SUMMARY_COLUMN_COUNT, "total", SUMMARY_MONEY);
    EXPECT_EQ(summary.last_row, 4);
}

TEST_F(ExportExcelTest, RecordWithoutItemsAndWithoutTotalKeepsStyledEmptyCells) {
    // nullopt means that the total is unknown, which is not the same as 0: the record's own cell
    // stays empty.
    InvoiceRecord bare = make_record("bare.jpg", {}, std::nullopt);
    bare.reason = "人工核对";
    InvoiceRecord no_total = make_record("c.jpg", {{"服务费", "", 12.5}}, std::nullopt);
    const ExportInfo info = write({bare, no_total});
    EXPECT_EQ(info.tickets, 2);
    EXPECT_EQ(info.details, 1);
    // Neither record has a total, so nothing is added and the grand total is 0, although the items
    // add up to 12.5.
    EXPECT_EQ(info.total, 0);

    EXPECT_EQ(number_at(summary, "F2"), 0);
    EXPECT_EQ(number_at(summary, "G2"), 0);
    expect_empty(summary, "H2");
    EXPECT_EQ(text_at(summary, "I2"), "人工核对");
    expect_empty(summary, "H3");
    expect_row_style(*book, summary, 2, SUMMARY_COLUMN_COUNT, "body", SUMMARY_MONEY);
    EXPECT_EQ(number_at(summary, "G4"), 12.5);
    EXPECT_EQ(number_at(summary, "H4"), 0);

    EXPECT_EQ(detail.last_row, 2);
    // The record without items gets no detail row, so the first one belongs to c.jpg.
    EXPECT_EQ(text_at(detail, "A2"), "c.jpg");
    expect_empty(detail, "J2");
    expect_row_style(*book, detail, 2, DETAIL_COLUMN_COUNT, "body", DETAIL_MONEY, DETAIL_FORMATS);
    EXPECT_EQ(detail.autofilter, "A1:Q2");
}

TEST_F(ExportExcelTest, RecordRowsHoldTheUnroundedSumAndTheTotalsRowTheRoundedOne) {
    const ExportInfo info = write({make_record("d.jpg", {{"甲", "", 0.1}, {"乙", "", 0.2}}, 0.1 + 0.2)});
    EXPECT_EQ(number_at(summary, "G2"), 0.1 + 0.2);
    // 0.1 + 0.2 is 0.30000000000000004 as a double. The mismatch with 0.3 proves that the record's
    // row is stored unrounded, while the totals row and info.total are rounded to 0.3.
    EXPECT_NE(number_at(summary, "G2"), 0.3);
    EXPECT_EQ(number_at(summary, "H2"), 0.1 + 0.2);
    EXPECT_EQ(number_at(detail, "J2"), 0.1 + 0.2);
    EXPECT_EQ(number_at(summary, "G3"), 0.3);
    EXPECT_EQ(number_at(summary, "H3"), 0.3);
    EXPECT_EQ(info.total, 0.3);
}

struct RoundingCase {
    const char* name;
    double value;
    double rounded;
};

class RoundingTest : public ExportExcelTest, public ::testing::WithParamInterface<RoundingCase> {};

// One record with one item whose amount equals the record's total puts the same value through both
// sum columns. No other amount is added, so the rounding alone decides the result.
TEST_P(RoundingTest, TotalsRoundTheExactValueHalfToEven) {
    const RoundingCase& c = GetParam();
    const ExportInfo info = write({make_record("r.jpg", {{"项", "", c.value}}, c.value)});
    EXPECT_EQ(number_at(summary, "G2"), c.value);
    EXPECT_EQ(number_at(summary, "G3"), c.rounded);
    EXPECT_EQ(number_at(summary, "H3"), c.rounded);
    EXPECT_EQ(info.total, c.rounded);
}

// The values and results match rows of the table in the money test, so the totals follow the same
// rule as round2. -2.675 is stored slightly nearer to zero than it is written and becomes -2.67.
INSTANTIATE_TEST_SUITE_P(Cases, RoundingTest,
                         ::testing::Values(RoundingCase{"held_below_half", 1.005, 1.00},
                                           RoundingCase{"held_below_half_2", 2.675, 2.67},
                                           RoundingCase{"exact_tie_to_even_down", 0.125, 0.12},
                                           RoundingCase{"exact_tie_to_even_up", 0.375, 0.38},
                                           RoundingCase{"negative", -2.675, -2.67}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportExcelTest, WritingTwiceReplacesTheFileAndCountsTheNewOne) {
    write({make_record("a.jpg", {{"甲", "", 1}, {"乙", "", 2}}, 3), make_record("b.jpg", {}, 5)});
    // The second workbook is smaller, so rows left over from the first would raise last_row. One
    // record gives a header, one row and the totals, hence 3.
    const ExportInfo info = write({make_record("z.jpg", {{"丙", "", 7}}, 7)});
    EXPECT_EQ(info.tickets, 1);
    EXPECT_EQ(info.details, 1);
    EXPECT_EQ(info.total, 7);
    EXPECT_EQ(text_at(summary, "A2"), "z.jpg");
    EXPECT_EQ(summary.last_row, 3);
    EXPECT_EQ(detail.last_row, 2);
    EXPECT_EQ(stray_files(), std::vector<std::string>{});
}

TEST_F(ExportExcelTest, ManyRecordsKeepTheirOrderAndExactSums) {
    constexpr int COUNT = 2000;
    std::vector<InvoiceRecord> records;
    double expected_items = 0;
    for (int i = 0; i < COUNT; ++i) {
        records.push_back(make_record("p" + std::to_string(i) + ".jpg", {{"甲", "", 0.1}, {"乙", "", 0.2 * i}}, 0.7 * i));
        // The item amounts are added up record by record. The result is rounded to two decimals
        // before it is compared, which absorbs tiny differences from the order of addition.
        expected_items += 0.1 + 0.2 * i;
    }
    const ExportInfo info = write(records);
    EXPECT_EQ(info.tickets, COUNT);
    EXPECT_EQ(info.details, 2 * COUNT);
    for (const int i : {0, 1, 3, 999, COUNT - 1}) {
        SCOPED_TRACE(i);
        // Rows count from 1 and the header takes the first. With two items a record, record i
        // fills detail rows 2i + 2 and 2i + 3, and the checks below read the second: for i = 3
        // that is row 9 with the amount 0.2 * 3.
        const int row = i + 2;
        EXPECT_EQ(text_at(summary, ref('A', row)), "p" + std::to_string(i) + ".jpg");
        EXPECT_EQ(number_at(summary, ref('G', row)), 0.1 + 0.2 * i);
        EXPECT_EQ(number_at(summary, ref('H', row)), 0.7 * i);
        EXPECT_EQ(number_at(detail, ref('I', 2 * i + 3)), 0.2 * i);
        EXPECT_EQ(number_at(detail, ref('J', 2 * i + 3)), 0.7 * i);
    }
    EXPECT_EQ(number_at(summary, ref('G', COUNT + 2)), round2(expected_items));
    // 4000 items below the header end in row 4001, which belongs to the last record.
    EXPECT_EQ(text_at(detail, ref('A', 2 * COUNT + 1)), "p" + std::to_string(COUNT - 1) + ".jpg");
}

TEST_F(ExportExcelTest, ControlCharactersAreStoredEscapedAndReadBackAsWritten) {
    // XML 1.0 allows neither \x01 nor \x1f, so the workbook format stores them as _x0001_ and
    // _x001F_.
    InvoiceRecord record = make_record("ctl.jpg", {{"品\x01名\x1f", "1\t2", 1}}, 1);
    // An XML parser turns a bare carriage return into a newline, so the final \r comes back only
    // if it was written escaped.
    record.buyer = "行一\n行二\r";
    // The text _x0041_ looks like such an escape and would be read as "A", so its underscore needs
    // escaping as well. U+FFFE is another character that XML doesn't allow.
    record.seller = "字面 _x0041_ 与 \xEF\xBF\xBE";  // U+FFFE
    write({record});
    EXPECT_EQ(text_at(detail, "G2"), "品\x01名\x1f");
    EXPECT_EQ(text_at(detail, "H2"), "1\t2");
    EXPECT_EQ(text_at(summary, "D2"), "行一\n行二\r");
    EXPECT_EQ(text_at(summary, "E2"), "字面 _x0041_ 与 \xEF\xBF\xBE");
}

}  // namespace
}  // namespace tessavel::excel_out::testing
