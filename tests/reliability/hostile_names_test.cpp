// A chosen folder of awkward entries: names with emoji and characters outside the BMP, an
// empty image, a truncated PNG, a PDF named .jpg, and links to a folder and to a file named
// like images. Preparation copies what is a file byte for byte under its own name, renders the
// PDF under its own stem, passes the folder link by, and a second run duplicates nothing. The
// batch run over such a folder gives every entry its record and reason and still writes the
// workbook of the pages it could read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/folder_scan.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "excel_out/workbook_reader.h"
#include "tests/support/mixed_folder.h"
#include "tests/support/program_run.h"
#include "tests/reliability/work_folder_checks.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

const std::string EMOJI_PDF = "发票😀.pdf";
const std::string NON_BMP_IMAGE = "𠀀𠀁收据.jpg";  // CJK Extension B, four bytes each in UTF-8

class AwkwardFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path d = dir();
        tt::write_pdf(d / path_from_utf8(EMOJI_PDF), tt::a4_pages(2));
        tt::write_bytes(d / path_from_utf8(NON_BMP_IMAGE), tt::make_jpeg_bytes(80, 60));
        tt::write_bytes(d / "empty.jpg", "");
        const std::string png = tt::read_bytes(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("空白页.png"));
        tt::write_bytes(d / "truncated.png", png.substr(0, png.size() / 3));
        tt::write_bytes(d / "fake.jpg", tt::make_pdf_bytes(tt::a4_pages(1)));
        fs::create_directory(folder_.path().parent_path() / "elsewhere");
        fs::create_directory_symlink(folder_.path().parent_path() / "elsewhere", d / "folder.jpg");
        fs::create_symlink(d / "fake.jpg", d / "link.jpg");
    }
    fs::path dir() const { return folder_.path(); }
    fs::path work() const { return dir() / path_from_utf8(tessavel::WORK_DIR); }

private:
    tt::TempFolder folder_;
};

TEST_F(AwkwardFolder, FilesAreCopiedAsTheyAreAndTheFolderLinkIsPassedBy) {
    const std::vector<std::string> images = {"empty.jpg", "fake.jpg", "link.jpg", "truncated.png", NON_BMP_IMAGE};
    EXPECT_EQ(pc::scan(dir()).images, images);

    const pc::PrepareResult first = pc::prepare(dir());
    EXPECT_EQ(first.rendered, 2);
    EXPECT_EQ(first.copied_images, 5);
    EXPECT_TRUE(first.failed.empty());
    for (const std::string& name : images) {
        const fs::path copy = work() / path_from_utf8(name);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy))) << name << " is not a plain file";
        EXPECT_EQ(tt::read_bytes(copy), tt::read_bytes(dir() / path_from_utf8(name))) << name;
    }
    EXPECT_TRUE(tt::is_complete_jpeg(work() / path_from_utf8("发票😀_1.jpg")));
    EXPECT_TRUE(tt::is_complete_jpeg(work() / path_from_utf8("发票😀_2.jpg")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(work() / "folder.jpg")));

    const pc::PrepareResult second = pc::prepare(dir());
    EXPECT_EQ(second.rendered, 0);
    EXPECT_EQ(second.reused, 2);
    EXPECT_EQ(second.skipped_images, 5);
    EXPECT_EQ(tt::names_in(work()).size(), 7u);
    tt::expect_no_temporary_files(work());
}

// The folder is its own work folder (no PDF): the run lists by name alone, so the link to a
// folder is recognised too, and fails with its reason.
TEST(AwkwardFolderRun, EveryEntryGetsItsReasonAndTheWorkbookIsWritten) {
    tt::TempFolder folder;
    const fs::path d = folder.path();
    const fs::path samples = fs::path(TESSAVEL_SAMPLES_DIR) / "invoices";
    const std::string receipt = "非税收入😀𠀀.png";
    const std::string long_name = std::string(246, 'a') + ".png";
    fs::copy_file(samples / path_from_utf8("非税收入票据.png"), d / path_from_utf8(receipt));
    fs::copy_file(samples / path_from_utf8("空白页.png"), d / long_name);
    tt::write_bytes(d / "empty.jpg", "");
    const std::string png = tt::read_bytes(samples / path_from_utf8("空白页.png"));
    tt::write_bytes(d / "cut.png", png.substr(0, png.size() / 3));
    tt::write_bytes(d / "fake.jpg", tt::make_pdf_bytes(tt::a4_pages(1)));
    fs::create_directory(d.parent_path() / "elsewhere");
    fs::create_directory_symlink(d.parent_path() / "elsewhere", d / "folder.jpg");
    const fs::path records = d.parent_path() / "records.jsonl";

    std::vector<std::string> argv = tt::batch_argv(d);
    argv.insert(argv.end(), {"--jsonl", tessavel::path_to_utf8(records)});
    const tt::ProgramOutcome run = tt::run_program(argv);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("成功 1 张，未识别 5 张（已复制到「未识别」文件夹 4 张）"), std::string::npos) << run.out;

    const std::string lines = tt::read_bytes(records);
    for (const char* why : {"文件为空", "损坏", "不是可识别的图片格式", "不是普通文件", "未检出文字"}) {
        EXPECT_NE(lines.find(why), std::string::npos) << why << " missing in\n" << lines;
    }
    const fs::path unknown = d / path_from_utf8(tessavel::UNKNOWN_DIR);
    for (const std::string& name : {std::string("empty.jpg"), std::string("cut.png"), std::string("fake.jpg"), long_name}) {
        EXPECT_EQ(tt::read_bytes(unknown / path_from_utf8(name)), tt::read_bytes(d / path_from_utf8(name))) << name;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(unknown / "folder.jpg")));
    const tessavel::excel_out::WorkbookReader workbook(d / path_from_utf8(tessavel::OUT_XLSX));
    EXPECT_EQ(workbook.sheet("票据汇总").cell("A2")->value, receipt);
}

}  // namespace

namespace {

// A folder unpacked from a zip made on a Chinese Windows machine: names in GBK bytes. The
// names are shown decoded everywhere, and the files are still found under their own bytes.
TEST(GbkNamedFolderRun, NamesAreShownDecodedAndFilesKeepTheirBytes) {
    tt::TempFolder folder;
    const fs::path d = folder.path();
    const std::string receipt = "\xB7\xA2\xC6\xB1.png";  // 发票.png
    const std::string empty = "\xCA\xD5\xBE\xDD.jpg";    // 收据.jpg
    fs::copy_file(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("非税收入票据.png"), d / receipt);
    tt::write_bytes(d / empty, "");
    const fs::path records = d.parent_path() / "records.jsonl";

    std::vector<std::string> argv = tt::batch_argv(d);
    argv.insert(argv.end(), {"--jsonl", tessavel::path_to_utf8(records)});
    const tt::ProgramOutcome run = tt::run_program(argv);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("成功 1 张，未识别 1 张（已复制到「未识别」文件夹 1 张）"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("发票.png"), std::string::npos) << run.err;

    const tessavel::excel_out::WorkbookReader workbook(d / path_from_utf8(tessavel::OUT_XLSX));
    EXPECT_EQ(workbook.sheet("票据汇总").cell("A2")->value, "发票.png");
    const std::string lines = tt::read_bytes(records);
    EXPECT_NE(lines.find("\"file\":\"收据.jpg\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"file\":\"发票.png\""), std::string::npos) << lines;
    EXPECT_TRUE(fs::is_regular_file(d / path_from_utf8(tessavel::UNKNOWN_DIR) / empty));
}

}  // namespace
