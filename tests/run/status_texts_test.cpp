/*
 * Tests the short texts shown during a run and the cells of a result row. Status texts are
 * compared as whole strings, with their cuts counted in characters, not bytes. The rows come from
 * a table whose records are built by record_of and then adjusted by helpers that take and return a
 * record by value, so a case states only what sets it apart.
 */
#include "run/status_texts.h"

#include <gtest/gtest.h>


namespace tessavel::run {
namespace {

using parser::InvoiceRecord;
using parser::LineItem;

TEST(StatusTexts, StageTextKeepsItsFirst34Characters) {
    // 7 + 40 + 4 = 51 characters, so 17 are cut off: the prefix and 27 letters remain, with no
    // ellipsis.
    const std::string long_stage = "转换 PDF：" + std::string(40, 'a') + ".pdf";
    const std::string shown = stage_status(long_stage);
    // "转换 PDF：" is 7 characters.
    EXPECT_EQ(shown, "转换 PDF：" + std::string(27, 'a'));
    EXPECT_EQ(stage_status("准备目录：处理后"), "准备目录：处理后");
}

TEST(StatusTexts, ProgressCutsTheNameTo24Characters) {
    EXPECT_EQ(progress_status(3, 12, "scan_1.jpg"), "3/12  scan_1.jpg");
    // The limit holds for the name alone; the "1/1  " before it is not counted. These characters
    // take three bytes each in UTF-8, so a cut at 24 bytes would leave only 8 of them.
    EXPECT_EQ(progress_status(1, 1, "发票发票发票发票发票发票发票发票发票发票发票发票发票.jpg"),
              "1/1  发票发票发票发票发票发票发票发票发票发票发票发票");
}

TEST(StatusTexts, PrepStatusNamesPagesOnlyWhenAWorkFolderWasMade) {
    prepare::PrepareResult prep;
    prep.rendered = 3;
    prep.reused = 2;
    // The page counts are already set here but do not show until new_dir is true; then 3 rendered
    // and 2 reused give 5 pages, and the 7 images are no longer named.
    EXPECT_EQ(prep_status(prep, 7), "0/7");
    prep.new_dir = true;
    EXPECT_EQ(prep_status(prep, 7), "PDF 已转 5 页，开始识别…");
}

struct RowCase {
    std::string name;
    InvoiceRecord record;
    std::vector<std::string> cells;
};

InvoiceRecord record_of(std::string no, std::optional<double> total, std::size_t items, bool ok) {
    InvoiceRecord r;
    r.file = "a_1.jpg";
    r.invoice_no = std::move(no);
    r.total = total;
    // Fills the list with equal items, as the row shows only how many there are.
    r.items.resize(items, LineItem{"*服务*费", "", 10});
    r.ok = ok;
    if (ok) {
        // Date, buyer and seller are set for a recognised record only, so the unrecognised case
        // shows dashes for them.
        r.date = "2024-05-06";
        r.buyer = "甲公司";
        r.seller = "乙公司";
    } else {
        r.reason = "未找到发票号码";
    }
    return r;
}

// The type its title names and the 合计 row's tax, the invoice's 合计税额.
InvoiceRecord with_type_and_tax(InvoiceRecord r, std::string type, double tax) {
    r.invoice_type = std::move(type);
    r.figures.sum_row_tax = tax;
    return r;
}

// The row of an invoice that stands for `others` more of its files.
InvoiceRecord standing_for(InvoiceRecord r, std::size_t others) {
    // The sources are identical, since the row gives only their number: 3 becomes 另有 3 个文件 after
    // the file name.
    r.other_files.resize(others, parser::RecordSource{"a.pdf", 1, parser::Channel::text_layer});
    return r;
}

class RowValues : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowValues, ShowsEachField) {
    EXPECT_EQ(row_values(GetParam().record), GetParam().cells);
}

// Cells run from file, number, date, buyer and seller to item count, total, state, type and tax. A
// missing value is a dash, and so is an item count of 0, but a total or tax of 0 is printed as
// 0.00. Amounts are rounded to two decimals: 1234567.891 becomes 1,234,567.89.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowValues,
    ::testing::Values(
        RowCase{"recognised", record_of("123", 1234.5, 2, true),
                {"a_1.jpg", "123", "2024-05-06", "甲公司", "乙公司", "2", "1,234.50", "成功", "—", "—"}},
        RowCase{"empty_fields_and_no_total", record_of("", std::nullopt, 0, false),
                {"a_1.jpg", "—", "—", "—", "—", "—", "—", "未识别", "—", "—"}},
        RowCase{"zero_total_is_a_value", record_of("9", 0.0, 1, true),
                {"a_1.jpg", "9", "2024-05-06", "甲公司", "乙公司", "1", "0.00", "成功", "—", "—"}},
        RowCase{"large_total", record_of("9", 1234567.891, 12, true),
                {"a_1.jpg", "9", "2024-05-06", "甲公司", "乙公司", "12", "1,234,567.89", "成功", "—", "—"}},
        RowCase{"type_and_tax", with_type_and_tax(record_of("9", 1130, 2, true), "电子发票（普通发票）", 130),
                {"a_1.jpg", "9", "2024-05-06", "甲公司", "乙公司", "2", "1,130.00", "成功", "电子发票（普通发票）", "130.00"}},
        RowCase{"standing_for_other_files", standing_for(record_of("9", 100, 1, true), 3),
                {"a_1.jpg（另有 3 个文件）", "9", "2024-05-06", "甲公司", "乙公司", "1", "100.00", "成功", "—", "—"}},
        RowCase{"zero_tax_is_a_value", with_type_and_tax(record_of("9", 100, 1, true), "增值税普通发票", 0),
                {"a_1.jpg", "9", "2024-05-06", "甲公司", "乙公司", "1", "100.00", "成功", "增值税普通发票", "0.00"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tessavel::run
