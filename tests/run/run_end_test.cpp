/*
 * Tests how a recognition run ends: the closing lines, the copies of unrecognised files in 未识别,
 * the workbook Tessavel.xlsx, and the merge and checks that go before them. The line builders get
 * made-up results, while copy_unrecognised, finish_run and close_run work on small real files in a
 * temporary folder and are judged by what they return and what then stands on disk. Small builders
 * at the top supply the records, the preparation result and paths in the system's own form.
 */
#include "run/run_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "common/error.h"
#include "common/join_lines.h"
#include "common/utf8_path.h"
#include "parser/reasons.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::run {
namespace {

using parser::InvoiceRecord;
using testing::TempFolder;

// A small file in `folder`, named in UTF-8.
std::filesystem::path put(const TempFolder& folder, const std::string& name, const std::string& bytes = "data") {
    // On Windows a path made straight from a narrow string is read in the native code page, which
    // would garble names such as 坏.jpg; the conversion keeps them.
    const std::filesystem::path file = folder.path() / path_from_utf8(name);
    testing::write_bytes(file, bytes);
    return file;
}

// A folder written with "/", in the system's own form, and a text naming one as the system
// shows it: "\\" joins on Windows.
std::filesystem::path folder(const std::string& utf8) { return path_from_utf8(utf8).make_preferred(); }

// Takes its text by value and changes it in place; on systems other than Windows it comes back as
// it was.
std::string shown(std::string utf8) {
#ifdef _WIN32
    std::replace(utf8.begin(), utf8.end(), '/', '\\');
#endif
    return utf8;
}

// Only an unrecognised record is given a reason; a recognised one keeps its default.
InvoiceRecord record(std::string file, bool ok) {
    InvoiceRecord r;
    r.file = std::move(file);
    r.ok = ok;
    if (!ok) r.reason = "未找到发票号码";
    return r;
}

// Its counts give the summary line expected of written_lines: 3 rendered and 1 reused make 4
// pages, and the two failed files are counted there and named again in a line of their own.
prepare::PrepareResult converted(const std::filesystem::path& work) {
    prepare::PrepareResult prep;
    prep.work_dir = work;
    prep.new_dir = true;
    prep.pdf_count = 2;
    prep.rendered = 3;
    prep.reused = 1;
    prep.copied_images = 2;
    prep.failed = {{"c.pdf", "PDF 已加密，需要密码"}, {"d.pdf", "PDF 没有可用的页面"}};
    return prep;
}

TEST(NoImageLines, ListEveryFailedFileAndTheWorkFolder) {
    // The path is not put through make_preferred, so it keeps its "/" and the expected text needs
    // no shown().
    const std::filesystem::path work = path_from_utf8("/tmp/收据/处理后");
    EXPECT_EQ(no_image_lines(work, converted(work)),
              (std::vector<std::string>{"没有可识别的图片文件。", "", "以下文件未能转换（已归入「未识别」）：",
                                        "  · c.pdf（PDF 已加密，需要密码）", "  · d.pdf（PDF 没有可用的页面）", "",
                                        "工作目录：/tmp/收据/处理后"}));
}

// A default result has neither a new work folder nor failed files, so the failure list and the
// folder line drop out together with the blank lines that set them apart.
TEST(NoImageLines, WithoutWorkFolderOnlyTheFirstLine) {
    prepare::PrepareResult prep;
    prep.work_dir = "/tmp/x";
    EXPECT_EQ(no_image_lines("/tmp/x", prep), std::vector<std::string>{"没有可识别的图片文件。"});
}

TEST(WrittenLines, ReadAsTheClosingMessage) {
    const std::filesystem::path work = folder("/tmp/收据/处理后");
    const std::vector<InvoiceRecord> records = {record("a_1.jpg", true), record("a_2.jpg", false),
                                                record("b.jpg", true), record("c.jpg", false)};
    // Invoices, item lines and total, in that order. The total is shown with thousands separators
    // and two decimals: 12345.5 becomes 12,345.50.
    const excel_out::ExportInfo info{2, 5, 12345.5};
    // The 1 is the number of copies made, handed in apart from the records: two are unrecognised,
    // yet one is reported as copied. The final 0 is the number of findings and adds no line.
    EXPECT_EQ(written_lines(work, converted(work), records, 1, info, 0),
              (std::vector<std::string>{
                  "识别完成：成功 2 张，未识别 2 张（已复制到「未识别」文件夹 1 张）。", "",
                  "PDF 预处理：PDF 2 个 → 图片 4 页，其中 1 页沿用已有文件，原始图片 2 张，失败 2 个",
                  "工作目录：" + shown("/tmp/收据/处理后"),
                  "转换失败：c.pdf（PDF 已加密，需要密码）；d.pdf（PDF 没有可用的页面）", "",
                  "Excel 已生成：" + shown("/tmp/收据/处理后/Tessavel.xlsx"), "票据 2 张 / 明细 5 行 / 价税合计 ¥12,345.50"}));
}

TEST(WrittenLines, WithoutPreparationNoPdfLines) {
    prepare::PrepareResult prep;
    prep.work_dir = folder("/d");
    // A default ExportInfo still gives the totals line, with zeros in it.
    EXPECT_EQ(written_lines(folder("/d"), prep, {record("x.jpg", false)}, 0, excel_out::ExportInfo{}, 0),
              (std::vector<std::string>{"识别完成：成功 0 张，未识别 1 张（已复制到「未识别」文件夹 0 张）。", "",
                                        "Excel 已生成：" + shown("/d/Tessavel.xlsx"),
                                        "票据 0 张 / 明细 0 行 / 价税合计 ¥0.00"}));
}

TEST(WrittenLines, FindingsOfTheChecksEndTheMessage) {
    prepare::PrepareResult prep;
    prep.work_dir = "/d";
    const std::vector<std::string> lines =
        written_lines("/d", prep, {record("x.jpg", true)}, 0, excel_out::ExportInfo{1, 1, 5}, 3);
    // Must stop the test on failure, because the indexes 3 and 4 below need five lines. The three
    // findings add the fifth; with none, the totals would be last.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "票据 1 张 / 明细 1 行 / 价税合计 ¥5.00");
    EXPECT_EQ(lines[4], "核对提示 3 条，见「核对」工作表");
}

// Every test gets a temporary work folder of its own. unknown() only names the subfolder and never
// creates it, so a test can tell whether copy_unrecognised did.
class CopyUnrecognised : public ::testing::Test {
protected:
    TempFolder work;
    std::filesystem::path unknown() const { return work.path() / path_from_utf8("未识别"); }
};

TEST_F(CopyUnrecognised, CopiesOnlyUnrecognisedImagesKeepingTheirTimes) {
    put(work, "a.jpg", "aaa");
    const auto b = put(work, "坏.jpg", "bbbb");
    // Two days back, so that a copy stamped with the current time could not pass for one that kept
    // the time of its source.
    const auto old_time = std::filesystem::last_write_time(b) - std::chrono::hours(48);
    std::filesystem::last_write_time(b, old_time);

    EXPECT_EQ(copy_unrecognised(work.path(), {record("a.jpg", true), record("坏.jpg", false)}), 1);
    EXPECT_FALSE(std::filesystem::exists(unknown() / "a.jpg"));
    const auto copy = unknown() / path_from_utf8("坏.jpg");
    // file_size and last_write_time throw for a missing file, so the test ends here if there is no
    // copy.
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));
    EXPECT_EQ(std::filesystem::file_size(copy), 4u);
    EXPECT_EQ(std::filesystem::last_write_time(copy), old_time);
}

// A file of the same name already in 未识别 stays: it is neither overwritten with the newer content
// nor counted as a copy.
TEST_F(CopyUnrecognised, ASecondRunCopiesNothingAgain) {
    put(work, "x.jpg", "new");
    std::filesystem::create_directories(unknown());
    testing::write_bytes(unknown() / "x.jpg", "earlier");
    EXPECT_EQ(copy_unrecognised(work.path(), {record("x.jpg", false)}), 0);
    EXPECT_EQ(testing::read_bytes(unknown() / "x.jpg"), "earlier");
}

// good.jpg stands last on purpose: it is copied only if the missing file and the folder named like
// an image are passed over without ending the loop.
TEST_F(CopyUnrecognised, SkipsWhatCannotBeCopied) {
    std::filesystem::create_directories(work.path() / "folder.jpg");
    put(work, "good.jpg");
    const std::vector<InvoiceRecord> records = {record("missing.jpg", false), record("folder.jpg", false),
                                                record("good.jpg", false)};
    EXPECT_EQ(copy_unrecognised(work.path(), records), 1);
    EXPECT_TRUE(std::filesystem::exists(unknown() / "good.jpg"));
    EXPECT_FALSE(std::filesystem::exists(unknown() / "missing.jpg"));
}

// With a plain file under the folder's name the folder cannot be made; the answer is a count of 0,
// not an exception.
TEST_F(CopyUnrecognised, AFileInTheWayOfTheFolderGivesNoCopies) {
    put(work, "未识别", "not a folder");
    put(work, "x.jpg");
    EXPECT_EQ(copy_unrecognised(work.path(), {record("x.jpg", false)}), 0);
}

// The folder is made only when there is something to put in it, so a fully recognised run leaves
// no empty 未识别 behind.
TEST_F(CopyUnrecognised, NothingUnrecognisedMakesNoFolder) {
    put(work, "a.jpg");
    EXPECT_EQ(copy_unrecognised(work.path(), {record("a.jpg", true)}), 0);
    EXPECT_FALSE(std::filesystem::exists(unknown()));
}

TEST(FinishRun, NoImageWritesNothing) {
    TempFolder work;
    prepare::PrepareResult prep;
    prep.work_dir = work.path();
    // The third argument is the number of images. At 0 the run ends as no_image, before any
    // workbook is written.
    const RunEnd end = finish_run(work.path(), prep, 0, {}, {});
    EXPECT_EQ(end.kind, RunEndKind::no_image);
    EXPECT_EQ(end.lines, std::vector<std::string>{"没有可识别的图片文件。"});
    EXPECT_FALSE(std::filesystem::exists(work.path() / "Tessavel.xlsx"));
}

// The reason the workbook writer gives for `work`, as the end of a run would meet it.
std::string export_failure_of(const std::filesystem::path& work) {
    try {
        // An empty string from this function means that the export went through; the caller
        // rejects that, since its expected line would then have no reason in it.
        export_records({}, {}, work);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(FinishRun, AFailedExportKeepsTheCopiesAndGivesTheErrorLine) {
    TempFolder work;
    put(work, "x.jpg");
    // A folder where the workbook goes refuses the write, as a workbook held open would.
    std::filesystem::create_directory(work.path() / "Tessavel.xlsx");
    // Fetched from the writer itself under the same obstacle, so the expected line matches
    // whatever wording the error has on this system.
    const std::string reason = export_failure_of(work.path());
    ASSERT_FALSE(reason.empty());
    prepare::PrepareResult prep;
    prep.work_dir = work.path();
    const RunEnd end = finish_run(work.path(), prep, 1, {record("x.jpg", false)}, {});
    EXPECT_EQ(end.kind, RunEndKind::write_failed);
    EXPECT_EQ(end.lines, std::vector<std::string>{"导出 Excel 失败：" + reason});
    // The copies do not depend on the workbook: x.jpg is in 未识别 although the export failed.
    EXPECT_EQ(end.copies, 1);
    EXPECT_TRUE(std::filesystem::exists(work.path() / path_from_utf8("未识别/x.jpg")));
}

TEST(FinishRun, WritesTheWorkbookOfTheRecognisedRecords) {
    TempFolder work;
    put(work, "a.jpg");
    put(work, "x.jpg");
    InvoiceRecord invoice = record("a.jpg", true);
    invoice.invoice_no = "24312000000012345678";
    invoice.total = 100;
    prepare::PrepareResult prep;
    prep.work_dir = work.path();
    const RunEnd end = finish_run(work.path(), prep, 2, {invoice, record("x.jpg", false)}, {});
    ASSERT_EQ(end.kind, RunEndKind::written) << join_lines(end.lines);
    EXPECT_EQ(end.copies, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(work.path() / "Tessavel.xlsx"));
    // Only the recognised record counts here: one invoice, no item lines because none were given,
    // and its total of 100. x.jpg shows up in the copies instead.
    EXPECT_EQ(end.lines.back(), "票据 1 张 / 明细 0 行 / 价税合计 ¥100.00");
}

// An invoice whose items stand on its list page, the list page and a second copy of the
// invoice: the checks meet the first invoice, and so the duplicate, only once the list is in it.
TEST(CloseRun, MergesTheListsThenChecksAndWritesTheMergedRecords) {
    TempFolder work;
    put(work, "f_1.jpg");
    put(work, "f_2.jpg");
    put(work, "g.jpg");
    // This page has a number and a total but no items, so it is not ok until the list page
    // supplies them.
    InvoiceRecord invoice;
    invoice.file = "f_1.jpg";
    invoice.invoice_no = "24312000000012345678";
    invoice.total = 113;
    invoice.reason = parser::NO_ITEMS;
    InvoiceRecord list;
    list.file = "f_2.jpg";
    // The list bears the number of the invoice in f_1.jpg, and its single item is the one that
    // invoice lacks.
    list.invoice_no = invoice.invoice_no;
    list.kind = parser::PageKind::goods_list;
    list.items = {parser::LineItem{"*五金*扳手", "2", 30}};
    list.figures.sum_row_amount = 30;
    list.reason = parser::GOODS_LIST_UNMATCHED;
    // Taken from the invoice before any merge and then completed by hand, so g.jpg already has the
    // number, total and items that f_1.jpg will have afterwards.
    InvoiceRecord copy = invoice;
    copy.file = "g.jpg";
    copy.items = list.items;
    copy.reason.clear();
    copy.ok = true;
    std::vector<InvoiceRecord> records{invoice, list, copy};
    // Nothing is found in the unmerged records, so findings returned by close_run can only come
    // from checking after the merge.
    ASSERT_TRUE(check_run(records).empty());
    auto prep = std::make_shared<prepare::PrepareResult>();
    prep->work_dir = work.path();

    const RunClose close = close_run(DoneMessage{work.path(), prep, 3}, records);
    // close_run alters the caller's records and reports the indexes it touched: 0 gained the item,
    // 1 was marked as merged into f_1.jpg, and 2 was left alone.
    EXPECT_EQ(close.changed, (std::vector<std::size_t>{0, 1}));
    ASSERT_TRUE(records[0].ok) << records[0].reason;
    EXPECT_EQ(records[0].items.size(), 1u);
    EXPECT_EQ(records[1].merged_into, "f_1.jpg");
    // The expected findings are computed from the records as close_run left them, so this test
    // holds even if the wording or number of the checks' notes changes.
    const std::vector<checks::Finding> merged_findings = check_run(records);
    ASSERT_FALSE(merged_findings.empty());
    EXPECT_EQ(close.findings.size(), merged_findings.size());
    for (std::size_t i = 0; i < merged_findings.size(); ++i) {
        EXPECT_EQ(close.findings[i].record, merged_findings[i].record);
        EXPECT_EQ(close.findings[i].check, merged_findings[i].check);
        EXPECT_EQ(close.findings[i].note, merged_findings[i].note);
    }
    ASSERT_EQ(close.end.kind, RunEndKind::written) << join_lines(close.end.lines);
    // The two successes are f_1.jpg and g.jpg. The merged list counts neither as a success nor as
    // unrecognised, only in the brackets, and so it is not copied and no 未识别 folder appears.
    EXPECT_EQ(close.end.lines.front(), "识别完成：成功 2 张（清单 1 页已并入发票），未识别 0 张（已复制到「未识别」文件夹 0 张）。");
    EXPECT_EQ(close.end.lines.back(),
              "核对提示 " + std::to_string(merged_findings.size()) + " 条，见「核对」工作表");
    EXPECT_TRUE(std::filesystem::is_regular_file(work.path() / "Tessavel.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(work.path() / path_from_utf8("未识别")));
}

TEST(JoinLines, LineFeedsBetweenLinesOnly) {
    // An empty entry keeps its place, hence two line feeds in a row; there is none after the last
    // line.
    EXPECT_EQ(join_lines({"a", "", "b"}), "a\n\nb");
    EXPECT_EQ(join_lines({}), "");
}

}  // namespace
}  // namespace tessavel::run
