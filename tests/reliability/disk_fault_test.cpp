// The programs with a work folder on a disk that fills up or is read-only: each failing write
// is reported with its reason, nothing half-written stays under a final name, and the chosen
// folder is untouched.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>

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

using tt::WORK;

namespace {

constexpr long DISK_BYTES = 1 << 20;

std::size_t _total_size(const std::map<std::string, std::string>& files) {
    return std::accumulate(files.begin(), files.end(), std::size_t{0},
                           [](std::size_t sum, const auto& file) { return sum + file.second.size(); });
}

struct FullDiskCase {
    const char* name;
    tt::Command command;
    bool tmpfs;  // else every file the program writes is limited in size
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {
protected:
    // The work folder a normal disk ends up with.
    static std::map<std::string, std::string> reference_work(const tt::Command& command) {
        tt::TempFolder reference;
        tt::fill_mixed_folder(reference.path());
        tt::run_program(command.argv(reference.path()));
        return tt::final_files(reference.path() / WORK);
    }
};

TEST_P(FullDisk, FailsWriteByWriteWithReasonsAndLeavesNoPartialFile) {
    const FullDiskCase& c = GetParam();
    const auto expected = reference_work(c.command);
    ASSERT_GT(_total_size(expected), static_cast<std::size_t>(DISK_BYTES)) << "the disk would not fill up";

    tt::TempFolder chosen;
    tt::fill_mixed_folder(chosen.path());
    const auto input = tt::snapshot(chosen.path());
    std::optional<tt::SmallDisk> disk;
    if (c.tmpfs) {
        disk.emplace(chosen.path() / WORK, DISK_BYTES);
        if (!disk->mounted()) GTEST_SKIP() << disk->why_not() << "; the file-size-limit case covers full disks";
    }
    const tt::ProgramOutcome run =
        tt::run_program(c.command.argv(chosen.path()), c.tmpfs ? std::nullopt : std::optional<long>(DISK_BYTES / 4));

    const auto written = tt::final_files(chosen.path() / WORK);
    EXPECT_LT(written.size(), expected.size()) << "nothing failed";
    for (const auto& [rel, bytes] : written) {
        const fs::path path = tessavel::path_from_utf8(rel);
        if (path.parent_path() == tt::UNKNOWN) {
            // A PDF that failed here, kept as it is.
            EXPECT_TRUE(bytes == tt::read_bytes(chosen.path() / path.filename())) << rel << " is half-written";
            continue;
        }
        const auto want = expected.find(rel);
        ASSERT_NE(want, expected.end()) << rel << " should not exist";
        EXPECT_TRUE(bytes == want->second) << rel << " is half-written: " << bytes.size() << " of " << want->second.size() << " bytes";
    }
    tt::expect_no_temporary_files(chosen.path() / WORK);
    EXPECT_NE(run.out.find("FAILED large.jpg -> 复制失败："), std::string::npos) << run.out << run.err;
    // A short write is the disk's fault, and the reason says which: never a bare I/O error.
    EXPECT_EQ(run.out.find("Input/output error"), std::string::npos) << run.out;
    if (c.tmpfs) { EXPECT_NE(run.out.find("复制失败：磁盘空间不足（"), std::string::npos) << run.out; }
    EXPECT_NE(run.out.find(".pdf -> "), std::string::npos) << "no PDF failed: " << run.out;
    auto after = tt::snapshot(chosen.path(), tessavel::path_to_utf8(WORK));
    after.erase("selftest.log");
    EXPECT_TRUE(after == input) << "the chosen folder changed";
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDisk,
                         ::testing::Values(FullDiskCase{"selftest_on_a_full_tmpfs", {"selftest", tt::selftest_argv, tt::fill_mixed_folder}, true},
                                           FullDiskCase{"selftest_with_a_file_size_limit",
                                                        {"selftest", tt::selftest_argv, tt::fill_mixed_folder}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The unknown folder cannot be made on a read-only disk, which fails the preparation as a
// whole: the self-test ends with its error code and the system's reason.
TEST(ReadOnlyWorkFolder, SelftestEndsWithItsErrorAndTheReason) {
    tt::TempFolder chosen;
    tt::fill_mixed_folder(chosen.path());
    const auto input = tt::snapshot(chosen.path(), tessavel::path_to_utf8(WORK));
    tt::SmallDisk disk(chosen.path() / WORK, DISK_BYTES);
    if (!disk.mounted() || !disk.make_read_only()) {
        GTEST_SKIP() << "no read-only disk to be had (" << disk.why_not() << "); permission bits do not stop root";
    }
    const tt::ProgramOutcome run = tt::run_program(tt::selftest_argv(chosen.path()));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(tessavel::UNKNOWN_DIR), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Read-only file system"), std::string::npos) << run.err;
    EXPECT_TRUE(tt::names_in(chosen.path() / WORK).empty());
    auto after = tt::snapshot(chosen.path(), tessavel::path_to_utf8(WORK));
    after.erase("selftest.log");
    EXPECT_TRUE(after == input) << "the chosen folder changed";
}

}  // namespace
