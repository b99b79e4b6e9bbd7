// The checks on a whole run as the product makes it: real pages, real OCR, the records'
// findings, and the workbook's 核对 sheet read back by openpyxl.

#include <gtest/gtest.h>

#include <cstdlib>
#include <variant>
#include <vector>

#include "common/join_lines.h"
#include "common/utf8_path.h"
#include "run/goods_list_merge.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "tests/support/drawn_page.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::run {
namespace {

namespace fs = std::filesystem;
using testing::PageText;
using testing::TempFolder;

// An e-invoice whose figures say 1,060.00 (1000.00 + 60.00 on its 合计 row) and whose words
// say 1,600.00.
const std::vector<PageText> WORDS_DISAGREE = {
    {1450, 80, "发票号码：24312000000077770001"}, {1450, 125, "开票日期：2024年05月06日"},
    {400, 300, "名称：甲公司"},                     {1200, 300, "名称：乙公司"},
    {200, 420, "项目名称"},                         {1100, 420, "金额"},
    {1400, 420, "税额"},                            {250, 470, "*信息技术服务*咨询费"},
    {1100, 470, "1000.00"},                         {1400, 470, "60.00"},
    {200, 600, "合计"},                             {1100, 600, "¥1000.00"},
    {1400, 600, "¥60.00"},                          {260, 660, "价税合计（大写）"},
    {700, 660, "ⓧ壹仟陆佰圆整"},                    {1300, 660, "（小写）¥1,060.00"},
};

// Another invoice whose grand total is printed in words alone (the figures are torn off).
const std::vector<PageText> WORDS_ONLY = {
    {1450, 80, "发票号码：24312000000077770002"}, {1450, 125, "开票日期：2024年05月07日"},
    {400, 300, "名称：甲公司"},                     {1200, 300, "名称：乙公司"},
    {200, 420, "项目名称"},                         {1100, 420, "金额"},
    {1400, 420, "税额"},                            {250, 470, "*信息技术服务*咨询费"},
    {1100, 470, "1000.00"},                         {1400, 470, "60.00"},
    {200, 600, "合计"},                             {1100, 600, "1000.00"},
    {1400, 600, "60.00"},                          {260, 660, "价税合计（大写）"},
    {700, 660, "壹仟零陆拾圆整"},
};

// An invoice of 1,500.00 + 90.00 whose goods are on a list, and that list: its items make
// 1,400.00, its 总计 says 1,500.00.
const std::vector<PageText> LISTED_INVOICE = {
    {1450, 80, "发票号码：24312000000077770003"}, {1450, 125, "开票日期：2024年05月08日"},
    {400, 300, "名称：甲公司"},                     {1200, 300, "名称：乙公司"},
    {200, 420, "项目名称"},                         {1100, 420, "金额"},
    {1400, 420, "税额"},                            {250, 470, "（详见销货清单）"},
    {1100, 470, "1500.00"},                         {1400, 470, "90.00"},
    {200, 600, "合计"},                             {1100, 600, "¥1500.00"},
    {1400, 600, "¥90.00"},                          {260, 660, "价税合计（大写）"},
    {700, 660, "壹仟伍佰玖拾圆整"},                 {1300, 660, "（小写）¥1,590.00"},
};
// The list carries the same invoice number as LISTED_INVOICE, ending in 0003, which is what ties
// the two pages together. Its tax falls short as well: 48 + 36 = 84 against the printed 90.
const std::vector<PageText> LIST_OF_GOODS = {
    {850, 60, "销售货物或者提供应税劳务清单"},      {1450, 125, "发票号码：24312000000077770003"},
    {200, 260, "项目名称"},                         {1100, 260, "金额"},
    {1400, 260, "税额"},                            {250, 310, "*办公用品*打印纸"},
    {1100, 310, "800.00"},                          {1400, 310, "48.00"},
    {250, 360, "*办公用品*墨盒"},                   {1100, 360, "600.00"},
    {1400, 360, "36.00"},                           {200, 460, "小计"},
    {1100, 460, "1500.00"},                         {1400, 460, "90.00"},
    {200, 510, "总计"},                             {1100, 510, "1500.00"},
    {1400, 510, "90.00"},
};

// The 核对 sheet's rows as openpyxl reads them, one line each.
std::string check_rows(const fs::path& workbook) {
    // The rows go through a file next to the workbook, which is removed again once it has been
    // read.
    const fs::path out = workbook.parent_path() / "_rows.txt";
    // The script prints the sheet names joined by "|" and then, from row 2 on, the first and third
    // column of each row. It stands in single quotes for the shell, so the Python text may use
    // double quotes only. With 2>&1 a Python error lands in the same file and shows up in the
    // failed comparison.
    const std::string command = "/usr/bin/python3 -c 'import sys, openpyxl\n"
                                "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                "print(\"|\".join(wb.sheetnames))\n"
                                "for row in wb[\"核对\"].iter_rows(min_row=2, values_only=True): print(row[0], row[2])' '" +
                                workbook.string() + "' >'" + out.string() + "' 2>&1";
    std::system(command.c_str());
    std::string rows = testing::read_bytes(out);
    fs::remove(out);
    return rows;
}

// `name` is looked up among the invoice samples; `as` is the name the page gets in the chosen
// folder, where the leading letter fixes its place in the order the test expects.
void copy_sample(const TempFolder& folder, const std::string& name, const std::string& as) {
    fs::copy_file(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + name),
                  folder.path() / path_from_utf8(as));
}

// Each input but the PDF is there to cause one finding or to take part in one; the PDF is a sound
// document that must cause none, so the test also catches findings that are too many.
TEST(ChecksOnARun, ACopyDisagreeingWordsATotalInWordsAndAListThatDoesNotAddUpAreExactlyTheFindings) {
    TempFolder folder;
    // The same receipt goes in under two names. The finding belongs to the second, b_收据_再次下载.png,
    // and the first stays without one.
    copy_sample(folder, "非税收入票据.png", "a_收据.png");
    copy_sample(folder, "非税收入票据.png", "b_收据_再次下载.png");
    copy_sample(folder, "电子发票_多页.pdf", "c_多页.pdf");
    testing::draw_page(folder.path() / "d_大写不符.png", WORDS_DISAGREE);
    testing::draw_page(folder.path() / "e_只有大写.png", WORDS_ONLY);
    testing::draw_page(folder.path() / "f_清单发票_1.png", LISTED_INVOICE);
    testing::draw_page(folder.path() / "f_清单发票_2.png", LIST_OF_GOODS);

    std::vector<parser::InvoiceRecord> records;
    std::optional<DoneMessage> done;
    // The run reports through the callback: a RowMessage for each page, whose record is moved out
    // and kept in order of arrival, and a DoneMessage whose content the closing step needs.
    run_recognition(check_start(path_to_utf8(folder.path()), true), true, [&](RunMessage m) {
        if (auto* row = std::get_if<RowMessage>(&m)) records.push_back(std::move(row->record));
        if (auto* d = std::get_if<DoneMessage>(&m)) done = std::move(*d);
    });
    // Without a DoneMessage the later *done would be undefined, so the test stops here.
    ASSERT_TRUE(done);
    std::vector<std::string> files;
    for (const auto& r : records) files.push_back(r.file);
    // The two-page PDF appears as two JPEG names, which makes eight records from seven files. The
    // checks below pick records by index (4, 5 and 6), so a different list has to end the test.
    ASSERT_EQ(files, (std::vector<std::string>{"a_收据.png", "b_收据_再次下载.png", "c_多页_1.jpg", "c_多页_2.jpg",
                                               "d_大写不符.png", "e_只有大写.png", "f_清单发票_1.png",
                                               "f_清单发票_2.png"}));
    // This is a reference, not a copy: the look at drawn.figures after close_run sees the record
    // as it stands by then.
    const parser::InvoiceRecord& drawn = records[4];
    ASSERT_TRUE(drawn.ok) << drawn.reason;
    EXPECT_EQ(drawn.invoice_no, "24312000000077770001");
    // The figures win over the words: 1,060.00 is the total although the words say 1600. The
    // amount in words is kept beside it in figures.total_in_words.
    EXPECT_EQ(drawn.total, 1060);
    const parser::InvoiceRecord& words_only = records[5];
    ASSERT_TRUE(words_only.ok) << words_only.reason;
    // No figure is printed for this total, so 1060 can come only from 壹仟零陆拾圆整; it agrees with
    // 1000.00 + 60.00 on the 合计 row.
    EXPECT_EQ(words_only.total, 1060);

    // As the window and the batch command end a run: lists joined to their invoices, then checked.
    const RunClose close = close_run(*done, records);
    // Record 6 is the invoice and record 7 its list page. After the join the invoice names that
    // page, and its one line （详见销货清单） has given way to the two goods on the list, 打印纸 and 墨盒.
    EXPECT_EQ(records[6].goods_list.pages, std::vector<std::string>{"f_清单发票_2.png"});
    EXPECT_EQ(records[6].items.size(), 2u);
    const RunEnd& end = close.end;
    // The workbook is opened below, so an end of any other kind stops the test and prints the
    // closing lines.
    ASSERT_EQ(end.kind, RunEndKind::written) << join_lines(end.lines);
    const fs::path workbook = done->work / path_from_utf8("Tessavel.xlsx");

    EXPECT_EQ(drawn.figures.total_in_words, 1600);
    // Four rows for eight records: the first receipt, both PDF pages and the list page have none.
    // The last row sits on the invoice, not on the list page, because its items now make 800 + 600
    // = 1400 against the stated 1500.
    EXPECT_EQ(check_rows(workbook), "票据汇总|明细|分类汇总|核对\nb_收据_再次下载.png 重复发票\nd_大写不符.png 价税合计与大写不符\n"
                                    "e_只有大写.png 价税合计取自大写\nf_清单发票_1.png 销货清单明细与总计不符\n");
    // The count in the closing line has to agree with the four rows just read from the sheet.
    EXPECT_EQ(end.lines.back(), "核对提示 4 条，见「核对」工作表");
}

}  // namespace
}  // namespace tessavel::run
