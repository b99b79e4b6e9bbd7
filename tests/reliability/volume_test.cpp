// Many small images through the batch run: every one is listed, recognised, copied once into
// the unknown folder and the workbook is written; a second run copies nothing again; and the
// run's peak memory grows with the images by no more than their records need.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "excel_out/workbook_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/mixed_folder.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

// Blank pages: the engine finds no content on them, so the run's own work is what is measured.
void _fill_blank_pages(const fs::path& folder, int count) {
    const std::string blank =
        tt::read_bytes(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("空白页.png"));
    char name[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "page_%04d.png", i);
        tt::write_bytes(folder / name, blank);
    }
}

TEST(ManyImages, FiveHundredAreRecognisedCopiedOnceAndWrittenInBoundedMemory) {
    tt::TempFolder few, many;
    _fill_blank_pages(few.path(), 50);
    _fill_blank_pages(many.path(), 500);
    const tt::ProgramOutcome small = tt::run_program(tt::batch_argv(few.path()));
    const tt::ProgramOutcome first = tt::run_program(tt::batch_argv(many.path()));
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.out.find("成功 0 张，未识别 500 张（已复制到「未识别」文件夹 500 张）"), std::string::npos) << first.out;
    EXPECT_EQ(tt::names_in(many.path() / path_from_utf8(tessavel::UNKNOWN_DIR)).size(), 500u);
    const tessavel::excel_out::WorkbookReader workbook(many.path() / path_from_utf8(tessavel::OUT_XLSX));
    EXPECT_EQ(workbook.sheet_names().size(), 4u);

    const tt::ProgramOutcome second = tt::run_program(tt::batch_argv(many.path()));
    EXPECT_NE(second.out.find("未识别 500 张（已复制到「未识别」文件夹 0 张）"), std::string::npos) << second.out;
    EXPECT_EQ(tt::names_in(many.path() / path_from_utf8(tessavel::UNKNOWN_DIR)).size(), 500u);

    // A record and its name are some hundred bytes; the engine's own memory does not grow.
    EXPECT_LT(first.peak_rss_kb - small.peak_rss_kb, 16 * 1024)
        << small.peak_rss_kb << " kB for 50 images, " << first.peak_rss_kb << " kB for 500";
}

}  // namespace
