// The batch run against faults of its work folder: a disk that fills up, a read-only disk, a
// workbook replaced by a folder, the work folder removed mid-run. Each ends the run with its
// reason (and the failure code where the workbook could not be written), nothing half-written
// stays under a final name, and the chosen folder is untouched.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/mixed_folder.h"
#include "tests/support/program_run.h"
#include "tests/reliability/small_disk.h"
#include "tests/reliability/work_folder_checks.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

using tt::UNKNOWN;
using tt::WORK;
using tt::WORKBOOK;

namespace {

constexpr int EXIT_FAILED = 2;

class BatchFault : public ::testing::Test {
protected:
    void SetUp() override {
        tt::fill_recognition_folder(dir());
        remember_input();
    }
    void remember_input() { input_ = tt::snapshot(dir()); }
    void TearDown() override {
        EXPECT_TRUE(tt::snapshot(dir(), tessavel::path_to_utf8(WORK)) == input_) << "the chosen folder changed";
    }
    fs::path dir() const { return folder_.path(); }
    fs::path work() const { return dir() / WORK; }

    // Every final file below the work folder is whole: pages and copies decode or equal their
    // sources, the workbook reads back.
    void expect_only_whole_files() const {
        for (const auto& [rel, content] : tt::final_files(work())) {
            const fs::path path = path_from_utf8(rel);
            if (path == WORKBOOK) {
                EXPECT_TRUE(content.starts_with("workbook ")) << content;
            } else if (path.parent_path() == UNKNOWN) {
                const fs::path source = fs::exists(work() / path.filename()) ? work() / path.filename() : dir() / path.filename();
                EXPECT_TRUE(content == tt::read_bytes(source)) << rel << " is not a whole copy";
            } else if (fs::exists(dir() / path)) {
                EXPECT_TRUE(content == tt::read_bytes(dir() / path)) << rel << " is not a whole copy";
            } else {
                EXPECT_TRUE(tt::is_complete_jpeg(work() / path)) << rel << " is an incomplete page";
            }
        }
        tt::expect_no_temporary_files(work());
    }

private:
    tt::TempFolder folder_;
    std::map<std::string, tt::EntryState> input_;
};

// Fills what is left of the disk holding `folder`.
void _fill_disk(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

TEST_F(BatchFault, FullDiskFailsEachWriteWithItsReason) {
    std::vector<tt::TestPage> scanned;
    for (int i = 0; i < 3; ++i) scanned.push_back({595.28, 841.89, "Scan", tt::make_jpeg_bytes(1240, 1754), false});
    tt::write_pdf(dir() / path_from_utf8("扫描件.pdf"), scanned);
    tt::write_bytes(dir() / "large.jpg", tt::make_jpeg_bytes(64, 48) + std::string(2 << 20, 'x'));
    remember_input();
    tt::SmallDisk disk(work(), 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();

    // Rendering and copying run into the full disk.
    const tt::ProgramOutcome first = tt::run_program(tt::batch_argv(dir()));
    EXPECT_LT(first.exit_code, 128) << first.err;
    EXPECT_NE((first.out + first.err).find("large.jpg（复制失败："), std::string::npos) << first.out << first.err;
    EXPECT_NE((first.out + first.err).find("扫描件.pdf（"), std::string::npos) << first.out << first.err;
    expect_only_whole_files();

    // With the last bytes taken, the workbook cannot be written: the failure code and reason.
    _fill_disk(work());
    const tt::ProgramOutcome second = tt::run_program(tt::batch_argv(dir()));
    EXPECT_EQ(second.exit_code, EXIT_FAILED) << second.out << second.err;
    EXPECT_NE(second.err.find("导出 Excel 失败："), std::string::npos) << second.err;
    fs::remove(work() / "filler");
    expect_only_whole_files();
}

TEST_F(BatchFault, ReadOnlyWorkFolderEndsTheRunWithItsReason) {
    tt::SmallDisk disk(work(), 1 << 20);
    if (!disk.mounted() || !disk.make_read_only()) GTEST_SKIP() << "no read-only disk to be had; permission bits do not stop root";
    const tt::ProgramOutcome run = tt::run_program(tt::batch_argv(dir()));
    EXPECT_EQ(run.exit_code, EXIT_FAILED);
    EXPECT_NE(run.err.find("Read-only file system"), std::string::npos) << run.err;
    EXPECT_TRUE(tt::names_in(work()).empty());
}

TEST_F(BatchFault, WorkbookReplacedByAFolderIsLeftAloneAndReported) {
    ASSERT_EQ(tt::run_program(tt::batch_argv(dir())).exit_code, 0);
    fs::remove(work() / WORKBOOK);
    fs::create_directory(work() / WORKBOOK);
    tt::write_bytes(work() / WORKBOOK / "keep.txt", "mine");
    const tt::ProgramOutcome run = tt::run_program(tt::batch_argv(dir()));
    EXPECT_EQ(run.exit_code, EXIT_FAILED);
    EXPECT_NE(run.err.find("导出 Excel 失败："), std::string::npos) << run.err;
    EXPECT_EQ(tt::read_bytes(work() / WORKBOOK / "keep.txt"), "mine");
    tt::expect_no_temporary_files(work());
}

// The images still to come are gone: each becomes a record with its reason, and the run ends.
TEST_F(BatchFault, WorkFolderRemovedMidRunReportsEachLostImage) {
    const fs::path records = dir().parent_path() / "records.jsonl";
    std::vector<std::string> argv = tt::batch_argv(dir());
    argv.insert(argv.end(), {"--jsonl", tessavel::path_to_utf8(records)});
    tt::Program program(argv);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.error_so_far().find("1/4") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fs::remove_all(work());
    const tt::ProgramOutcome run = program.wait();
    EXPECT_LT(run.exit_code, 128) << run.err;
    const std::string lines = tt::read_bytes(records);
    EXPECT_NE(lines.find("文件不存在"), std::string::npos) << lines;
    expect_only_whole_files();
}

}  // namespace
