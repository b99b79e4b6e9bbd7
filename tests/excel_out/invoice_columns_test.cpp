// The workbook's later columns (the whole invoice beside the columns it always had) and its sheet
// 分类汇总, read back from the saved file.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "common/money.h"
#include "excel_out/sheet_columns.h"
#include "parser/invoice_types.h"
#include "workbook_fixture.h"

namespace tessavel::excel_out::testing {
namespace {

using parser::InvoiceRecord;
using parser::LineItem;

// Builds a cell reference such as "J2" from one column letter and a row counted from 1. Columns
// past Z cannot be expressed.
std::string ref(char column, int row) { return std::string(1, column) + std::to_string(row); }

// The header rows as the workbook wrote them before it had later columns.
const std::vector<std::string> TODAYS_SUMMARY_HEADERS{"文件名", "发票号码", "开票日期", "购买方", "销售方",
                                                      "项目数", "项目金额合计", "价税合计", "备注"};
// Ten headers fill A to J here, so the later detail columns begin at K. The nine summary headers
// fill A to I, and the later ones there begin at J. The cell references in the tests below rest on
// these positions.
const std::vector<std::string> TODAYS_DETAIL_HEADERS{"文件名", "发票号码", "开票日期", "购买方", "销售方",
                                                     "序号", "项目名称", "数量", "项目金额", "价税合计(票)"};

// Stops at the end of the table if count is larger. A table that has become too short then yields
// a shorter list and a failed comparison, not a read past the array.
template <std::size_t N>
std::vector<std::string> first_headers(const std::array<SheetColumn, N>& columns, std::size_t count) {
    std::vector<std::string> headers;
    for (std::size_t i = 0; i < count && i < N; ++i) headers.emplace_back(columns[i].header);
    return headers;
}

std::vector<std::string> header_row(const ReadSheet& sheet, std::size_t count) {
    std::vector<std::string> headers;
    for (std::size_t i = 0; i < count; ++i) {
        const ReadCell* cell = sheet.cell(ref(static_cast<char>('A' + i), 1));
        headers.push_back(cell ? cell->value : "<none>");
    }
    return headers;
}

// The rate comes before the tax in the parameters, and both are optional doubles, so swapping them
// compiles without complaint. The second member of each item is fixed at "1"; the members outside
// the braces are set by name.
LineItem line(std::string name, double amount, std::optional<double> rate, std::optional<double> tax,
              std::string model = {}, std::string unit = {}, std::optional<double> unit_price = {}) {
    LineItem item{std::move(name), "1", amount, tax};
    item.model = std::move(model);
    item.unit = std::move(unit);
    item.unit_price = unit_price;
    item.rate = rate;
    return item;
}

// The sums and the total are stored as passed and never derived from the items. A test that
// compares sheets with each other must therefore hand in figures that agree; nullopt stands for a
// figure that was not found.
InvoiceRecord invoice(std::string file, std::string_view type, std::string date, std::string seller,
                      std::vector<LineItem> items, std::optional<double> amount_sum, std::optional<double> tax_sum,
                      std::optional<double> total) {
    InvoiceRecord r = make_record(std::move(file), std::move(items), total);
    r.invoice_type = std::string(type);
    r.date = std::move(date);
    r.seller = std::move(seller);
    r.figures.sum_row_amount = amount_sum;
    r.figures.sum_row_tax = tax_sum;
    return r;
}

// Exports records and reads the saved file back. A test calls write first, then looks at the three
// sheet members; format_of also needs the open book to look up styles.
class InvoiceColumnsTest : public WorkbookTest {
protected:
    ExportInfo write(const std::vector<InvoiceRecord>& records) {
        // The reader of an earlier export is destroyed before the same path is written again.
        book.reset();
        const ExportInfo info = export_excel(records, {}, out);
        book = std::make_unique<WorkbookReader>(out);
        summary = book->sheet(SUMMARY_SHEET);
        detail = book->sheet(DETAIL_SHEET);
        category = book->sheet(CATEGORY_SHEET);
        return info;
    }
    // Members live until the fixture object is destroyed, which is after TearDown. The reader is
    // dropped here so that it is gone before the base class cleans up.
    void TearDown() override {
        book.reset();
        WorkbookTest::TearDown();
    }
    // A cell carries a style index, and the number format is found through the workbook's style
    // table.
    std::string format_of(const ReadSheet& sheet, const std::string& at) {
        return book->style(cell_at(sheet, at).style).number_format;
    }

    // Null until write has run, and replaced by each further call.
    std::unique_ptr<WorkbookReader> book;
    ReadSheet summary, detail, category;
};

// People's formulas and macros point at the columns the workbook has always had.
TEST_F(InvoiceColumnsTest, TodaysHeaderRowsAreTheFirstColumnsOfTheNewOnes) {
    // The column tables are checked first and the saved file second, so a failure shows whether
    // the tables or the writing moved a column.
    EXPECT_EQ(first_headers(SUMMARY_COLUMNS, TODAYS_SUMMARY_HEADERS.size()), TODAYS_SUMMARY_HEADERS);
    EXPECT_EQ(first_headers(DETAIL_COLUMNS, TODAYS_DETAIL_HEADERS.size()), TODAYS_DETAIL_HEADERS);
    // Without records the header rows must still be written.
    write({});
    EXPECT_EQ(header_row(summary, TODAYS_SUMMARY_HEADERS.size()), TODAYS_SUMMARY_HEADERS);
    EXPECT_EQ(header_row(detail, TODAYS_DETAIL_HEADERS.size()), TODAYS_DETAIL_HEADERS);
    // Makes sure that later columns exist at all beside the old ones.
    EXPECT_GT(SUMMARY_COLUMNS.size(), TODAYS_SUMMARY_HEADERS.size());
    EXPECT_GT(DETAIL_COLUMNS.size(), TODAYS_DETAIL_HEADERS.size());
}

TEST_F(InvoiceColumnsTest, LaterColumnsHoldTheWholeInvoice) {
    // The figures agree with each other: 1000 + 200 = 1200, 130 + 3 = 133, and 1200 + 133 = 1333.
    // The second item has an empty model, a rate that is not a whole percentage and a unit price
    // with six decimals.
    InvoiceRecord r = invoice("a_1.jpg", parser::VAT_ORDINARY, "2023-11-20", "乙公司",
                              {line("*纸制品*复印纸", 1000, 0.13, 130, "A4 80g", "箱", 100),
                               line("*运输服务*客运", 200, 0.015, 3, "", "次", 6.637168)},
                              1200, 133, 1333);
    r.invoice_code = "011002300111";
    r.buyer_tax_id = "91110105MA00QRPT5A";
    r.seller_tax_id = "110105194912310021";
    r.check_code = "01847203958816452037";
    const ExportInfo info = write({r});
    EXPECT_EQ(info.tickets, 1);

    EXPECT_EQ(text_at(summary, "J2"), "增值税普通发票");
    EXPECT_EQ(text_at(summary, "K2"), "011002300111");  // text: its leading zero stays
    EXPECT_EQ(number_at(summary, "L2"), 1200);
    EXPECT_EQ(number_at(summary, "M2"), 133);
    EXPECT_EQ(text_at(summary, "N2"), "91110105MA00QRPT5A");
    EXPECT_EQ(text_at(summary, "O2"), "110105194912310021");  // all digits, still text
    EXPECT_EQ(text_at(summary, "P2"), "01847203958816452037");
    EXPECT_EQ(format_of(summary, "L2"), "#,##0.00");
    EXPECT_EQ(format_of(summary, "M2"), "#,##0.00");
    // One invoice fills row 2, so the totals row is row 3.
    EXPECT_EQ(number_at(summary, "L3"), 1200);  // the totals row covers the later money columns
    EXPECT_EQ(number_at(summary, "M3"), 133);

    EXPECT_EQ(text_at(detail, "K2"), "A4 80g");
    EXPECT_EQ(text_at(detail, "L2"), "箱");
    EXPECT_EQ(number_at(detail, "M2"), 100);
    EXPECT_EQ(number_at(detail, "N2"), 0.13);
    EXPECT_EQ(format_of(detail, "N2"), "0%");
    EXPECT_EQ(number_at(detail, "O2"), 130);
    EXPECT_EQ(text_at(detail, "P2"), "增值税普通发票");
    EXPECT_EQ(text_at(detail, "Q2"), "011002300111");
    // An empty model leaves the cell empty instead of storing an empty text.
    expect_empty(detail, "K3");
    EXPECT_EQ(number_at(detail, "M3"), 6.637168);
    // Two decimals are always shown and up to six more when needed, so 6.637168 appears in full.
    EXPECT_EQ(format_of(detail, "M3"), "#,##0.00######");
    EXPECT_EQ(number_at(detail, "N3"), 0.015);
    // Under the "0%" format of the line above it in the sheet, 0.015 would be shown as 2%. This
    // rate gets a decimal place and reads 1.5%.
    EXPECT_EQ(format_of(detail, "N3"), "0.0%");
    // Today's columns keep their meaning beside the later ones.
    EXPECT_EQ(number_at(detail, "I3"), 200);
    // The second item's row carries the invoice total of 1333, not its own 200 + 3. Adding up this
    // column would count an invoice once per item.
    EXPECT_EQ(number_at(detail, "J3"), 1333);
    EXPECT_EQ(number_at(summary, "G2"), 1200);
    EXPECT_EQ(number_at(summary, "H2"), 1333);
}

TEST_F(InvoiceColumnsTest, FieldsNotFoundAreEmptyCells) {
    write({invoice("b.jpg", "", "", "", {line("服务", 5, std::nullopt, std::nullopt)}, std::nullopt, std::nullopt, 5)});
    for (const char* at : {"J2", "K2", "L2", "M2", "N2", "O2", "P2"}) expect_empty(summary, at);
    for (const char* at : {"K2", "L2", "M2", "N2", "O2", "P2", "Q2"}) expect_empty(detail, at);
    // The rate cell keeps its percentage format even when it has no value.
    EXPECT_EQ(format_of(detail, "N2"), "0%");
    // The totals row holds 0, not an empty cell, when no invoice supplied a figure.
    EXPECT_EQ(number_at(summary, "L3"), 0);
    EXPECT_EQ(number_at(summary, "M3"), 0);
}

using Row = std::tuple<std::string, std::string, std::string, double, double, double, double>;

// Turns the sheet into comparable tuples, from row 2 because row 1 holds the headers. Row order is
// kept, so comparing two lists also checks the order of sections and groups.
std::vector<Row> category_rows(const ReadSheet& sheet) {
    std::vector<Row> rows;
    for (int r = 2; r <= sheet.last_row; ++r) {
        auto text = [&](char c) {
            const ReadCell* cell = sheet.cell(ref(c, r));
            return cell && cell->has_value ? cell->value : std::string();
        };
        auto number = [&](char c) {
            const ReadCell* cell = sheet.cell(ref(c, r));
            // A missing number becomes -1, which keeps it apart from a written 0; the expected
            // rows contain no negative figures.
            return cell && cell->has_value ? std::stod(cell->value) : -1.0;
        };
        // A row counts as blank when its A cell is absent. The tuple added for it has empty
        // strings and zeros, which equals the {} entries in the expected lists.
        if (!sheet.cell(ref('A', r))) {
            rows.emplace_back();  // a blank row between sections
            continue;
        }
        rows.emplace_back(text('A'), text('B'), text('C'), number('D'), number('E'), number('F'), number('G'));
    }
    return rows;
}

const std::string M = "按开票月份（张）", S = "按销售方（张）", R = "按税率（明细行）";
const std::string SP = "专用发票（可抵扣）", OT = "其他发票";

TEST_F(InvoiceColumnsTest, CategorySheetSumsByMonthSellerAndRateWithSpecialInvoicesApart) {
    // The first invoice has items at two rates, the third has neither a rate nor a tax, and the
    // last lacks date and seller. Together they reach the placeholder group of each section.
    write({invoice("a.jpg", parser::DIGITAL_SPECIAL, "2024-05-06", "甲商店",
                   {line("*办公用品*纸", 100, 0.13, 13), line("*服务*咨询", 50, 0.06, 3)}, 150, 16, 166),
           invoice("b.jpg", parser::DIGITAL_ORDINARY, "2024-05-20", "乙商店", {line("*办公用品*笔", 200, 0.13, 26)}, 200,
                   26, 226),
           invoice("c.jpg", parser::MEDICAL_RECEIPT, "2024-04-01", "甲商店", {line("检查费", 30, std::nullopt, std::nullopt)},
                   30, std::nullopt, 30),
           invoice("d.jpg", parser::VAT_SPECIAL, "", "", {line("*运输服务*客运", 1000, 0.015, 15)}, 1000, 15, 1015)});
    EXPECT_EQ(category.frozen_at, "A2");
    EXPECT_EQ(header_row(category, 7),
              (std::vector<std::string>{"分类", "票种", "分组", "数量", "合计金额", "合计税额", "价税合计"}));
    // The first two sections count invoices and the third counts items, hence totals of 4 and 5.
    // The first invoice shows the difference: it is one row of 150, 16 and 166 by month, but
    // splits into 100 at 13% and 50 at 6% by rate. A missing tax adds 0, so the medical receipt
    // stays at 30.
    const std::vector<Row> expected{
        {M, SP, "2024-05", 1, 150, 16, 166},
        {M, SP, "（无开票日期）", 1, 1000, 15, 1015},
        {M, SP, "小计", 2, 1150, 31, 1181},
        {M, OT, "2024-04", 1, 30, 0, 30},
        {M, OT, "2024-05", 1, 200, 26, 226},
        {M, OT, "小计", 2, 230, 26, 256},
        {M, "合计", "", 4, 1380, 57, 1437},
        {},
        {S, SP, "甲商店", 1, 150, 16, 166},
        {S, SP, "（无销售方）", 1, 1000, 15, 1015},
        {S, SP, "小计", 2, 1150, 31, 1181},
        {S, OT, "乙商店", 1, 200, 26, 226},
        {S, OT, "甲商店", 1, 30, 0, 30},
        {S, OT, "小计", 2, 230, 26, 256},
        {S, "合计", "", 4, 1380, 57, 1437},
        {},
        {R, SP, "13%", 1, 100, 13, 113},
        {R, SP, "6%", 1, 50, 3, 53},
        {R, SP, "1.5%", 1, 1000, 15, 1015},
        {R, SP, "小计", 3, 1150, 31, 1181},
        {R, OT, "13%", 1, 200, 26, 226},
        {R, OT, "（无税率）", 1, 30, 0, 30},
        {R, OT, "小计", 2, 230, 26, 256},
        {R, "合计", "", 5, 1380, 57, 1437},
    };
    EXPECT_EQ(category_rows(category), expected);
    // Plain values: no cell holds a formula.
    for (const auto& [at, cell] : category.cells) EXPECT_NE(cell.type, "str") << at;
}

// No groups means no subtotals either: each section shrinks to its total row, with one blank row
// between sections.
TEST_F(InvoiceColumnsTest, WithoutRecordsEachSectionIsItsTotalOfNothing) {
    write({});
    EXPECT_EQ(category_rows(category), (std::vector<Row>{{M, "合计", "", 0, 0, 0, 0}, {},
                                                         {S, "合计", "", 0, 0, 0, 0}, {},
                                                         {R, "合计", "", 0, 0, 0, 0}}));
}

// The sums of a column of a sheet read back, from row 2 to `last`.
double column_total(const ReadSheet& sheet, char column, int last) {
    double sum = 0;
    for (int r = 2; r <= last; ++r) {
        const ReadCell* cell = sheet.cell(ref(column, r));
        // Cells of other types are skipped, so text in the column adds nothing.
        if (cell && cell->has_value && cell->type == "n") sum += std::stod(cell->value);
    }
    return sum;
}

TEST_F(InvoiceColumnsTest, EachSectionsTotalIsTheSumOfTheSheetsItSums) {
    std::vector<InvoiceRecord> records;
    for (int i = 0; i < 300; ++i) {
        // Most of these fractions have no exact binary form, so 300 records let small errors build
        // up, and totals rounded at the wrong moment would differ from the sums of the sheets.
        const double a = 0.1 * i + 0.07, b = 0.2 * (i % 7) + 0.01;
        const bool special = i % 3 == 0;
        records.push_back(invoice("p" + std::to_string(i) + ".jpg", special ? parser::VAT_SPECIAL : parser::VAT_ORDINARY,
                                  "2024-0" + std::to_string(1 + i % 9) + "-01", "商户" + std::to_string(i % 11),
                                  {line("甲", a, 0.13, round2(a * 0.13)), line("乙", b, i % 2 ? 0.06 : 0.09, 0.01 * i)},
                                  a + b, round2(a * 0.13) + 0.01 * i, a + b + round2(a * 0.13) + 0.01 * i));
    }
    const ExportInfo info = write(records);
    // Row 1 is the header, so the last data row is the count plus one: 300 tickets end at row 301.
    // The totals row below is left out, as it would double the sum.
    const int tickets = info.tickets + 1, details = info.details + 1;
    const double amounts = column_total(summary, 'L', tickets), taxes = column_total(summary, 'M', tickets);
    const double totals = column_total(summary, 'H', tickets);
    const double item_amounts = column_total(detail, 'I', details), item_taxes = column_total(detail, 'O', details);
    int sections = 0;
    for (const Row& row : category_rows(category)) {
        // The grand total has this word in its second column. Subtotals carry theirs in the third
        // and are passed over.
        if (std::get<1>(row) != "合计") continue;
        ++sections;
        // The section by rate is checked against the detail sheet, the other two against the
        // summary sheet.
        const bool lines = std::get<0>(row) == R;
        SCOPED_TRACE(std::get<0>(row));
        EXPECT_EQ(std::get<3>(row), lines ? info.details : info.tickets);
        // The comparison is exact: the expected value is the unrounded sum of the sheet's cells,
        // rounded once at the end.
        EXPECT_EQ(std::get<4>(row), round2(lines ? item_amounts : amounts));
        EXPECT_EQ(std::get<5>(row), round2(lines ? item_taxes : taxes));
        // Items have no total of their own to add up, so amounts and taxes are summed first and
        // rounded together.
        EXPECT_EQ(std::get<6>(row), round2(lines ? item_amounts + item_taxes : totals));
    }
    // Without this count the loop would also pass on a sheet that has no total rows.
    EXPECT_EQ(sections, 3);
}

}  // namespace
}  // namespace tessavel::excel_out::testing
