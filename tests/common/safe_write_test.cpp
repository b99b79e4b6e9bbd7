/*
 * Checks writes, copies and the clean-up of temporaries in a real folder made afresh for each
 * test. A write or copy has to end with the target complete or untouched and with no temporary
 * beside it, which the tests see by counting the folder's entries. Failures arrive as IoError. The
 * last test plants temporaries under the ids of running and ended processes and expects only those
 * of ended writers to go.
 */
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "common/error.h"
#include "common/input_files.h"
#include "common/system_error_text.h"
#include "tests/support/unique_temp.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file can't be opened, so a missing target shows up as a mismatch
// with the content expected.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so a folder left behind shows which test
        // made it.
        dir = tessavel::testing::unique_temp_path(std::string("tsv_safe_write_") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Several tests count the entries in this folder, so it has to start empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SafeWriteTest, TemporaryNamesAreSkippedByListingsAndUnique) {
    const fs::path a = tessavel::temp_path_beside(dir / "page_1.jpg");
    const fs::path b = tessavel::temp_path_beside(dir / "page_1.jpg");
    EXPECT_NE(a, b);
    // The temporary stands in the target's own folder, because a rename replaces a file in one
    // step only within one file system.
    EXPECT_EQ(a.parent_path(), dir);
    // The name is refused as an image, so a listing made during a write doesn't pick up an
    // unfinished file.
    EXPECT_FALSE(tessavel::is_image_name(a.filename().string()));
    EXPECT_EQ(a.filename().string().front(), '_');
}

TEST_F(SafeWriteTest, WriteReplacesTargetAndLeavesNoTemporary) {
    tessavel::write_file_atomically(dir / "out.txt", "first");
    tessavel::write_file_atomically(dir / "out.txt", "second");
    EXPECT_EQ(slurp(dir / "out.txt"), "second");
    // The one entry is out.txt itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SafeWriteTest, CopyKeepsContentAndModificationTime) {
    const fs::path src = dir / "源.jpg";
    { std::ofstream(src, std::ios::binary) << "pixels"; }
    // Two days back is far from the moment of the copy, so a copy that merely got the current time
    // would fail the check.
    const auto old_time = fs::last_write_time(src) - std::chrono::hours(48);
    fs::last_write_time(src, old_time);
    fs::create_directories(dir / "copy");
    tessavel::copy_file_keeping_times(src, dir / "copy" / "源.jpg");
    EXPECT_EQ(slurp(dir / "copy" / "源.jpg"), "pixels");
    EXPECT_EQ(fs::last_write_time(dir / "copy" / "源.jpg"), old_time);
}

TEST_F(SafeWriteTest, CopyUnlessExistsKeepsWhateverStandsAtTheTarget) {
    const fs::path src = dir / "a.jpg";
    { std::ofstream(src, std::ios::binary) << "new"; }
    fs::create_directories(dir / "copy");
    { std::ofstream(dir / "copy" / "kept.jpg", std::ios::binary) << "old"; }
    // exists() follows the link and would call this target free, although the name is taken.
    fs::create_symlink(dir / "nowhere.jpg", dir / "copy" / "dangling.jpg");

    EXPECT_TRUE(tessavel::copy_unless_exists(src, dir / "copy" / "fresh.jpg"));
    EXPECT_EQ(slurp(dir / "copy" / "fresh.jpg"), "new");
    EXPECT_FALSE(tessavel::copy_unless_exists(src, dir / "copy" / "kept.jpg"));
    EXPECT_EQ(slurp(dir / "copy" / "kept.jpg"), "old");
    // The copy must neither replace the link nor write through it, which would create nowhere.jpg.
    EXPECT_FALSE(tessavel::copy_unless_exists(src, dir / "copy" / "dangling.jpg"));
    EXPECT_TRUE(fs::is_symlink(dir / "copy" / "dangling.jpg"));
    EXPECT_FALSE(fs::exists(dir / "nowhere.jpg"));
    // false means that the target was taken; a missing source is a failure and throws.
    EXPECT_THROW(tessavel::copy_unless_exists(dir / "missing.jpg", dir / "copy" / "m.jpg"), tessavel::IoError);
}

TEST_F(SafeWriteTest, FailedCopyThrowsAndLeavesNothing) {
    fs::create_directories(dir / "copy");
    EXPECT_THROW(tessavel::copy_file_keeping_times(dir / "missing.jpg", dir / "copy" / "x.jpg"), tessavel::IoError);
    EXPECT_TRUE(fs::is_empty(dir / "copy"));
}

TEST_F(SafeWriteTest, RenameOntoFolderFailsAndRemovesTemporary) {
    // A file can't be renamed over a folder. The single entry counted below is blocked.xlsx, so
    // the failed write has cleaned up after itself.
    fs::create_directories(dir / "blocked.xlsx" / "inner");
    EXPECT_THROW(tessavel::write_file_atomically(dir / "blocked.xlsx", "data"), tessavel::IoError);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

class SafeWriteTargets : public SafeWriteTest {};

TEST_F(SafeWriteTargets, AReadOnlyTargetStaysUnchangedAndTheSystemSaysWhy) {
    const fs::path target = dir / "Tessavel.xlsx";
    { std::ofstream(target, std::ios::binary) << "previous"; }
    // On POSIX a rename asks for write permission on the folder, not on the file it replaces, so a
    // rename alone would overwrite this target. The refusal has to come from looking at the target
    // itself.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        tessavel::write_file_atomically(target, "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const tessavel::IoError& e) {
        // The exception carries exactly the system's message, without a path or prefix.
        EXPECT_EQ(std::string(e.what()), std::make_error_code(std::errc::permission_denied).message());
    }
    EXPECT_EQ(slurp(target), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // Gives the write permission back before TearDown, since Windows may refuse to delete a
    // read-only file.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

TEST(SystemErrorText, AFullDiskIsNamedPlainly) {
    const std::string text = tessavel::system_error_text(std::make_error_code(std::errc::no_space_on_device));
    // rfind from position 0 can match only at the start, so this tests for a prefix. The system's
    // own message has to follow somewhere after it, while other errors keep the plain message.
    EXPECT_EQ(text.rfind("磁盘空间不足（", 0), 0u) << text;
    EXPECT_NE(text.find(std::make_error_code(std::errc::no_space_on_device).message()), std::string::npos);
    EXPECT_EQ(tessavel::system_error_text(std::make_error_code(std::errc::permission_denied)),
              std::make_error_code(std::errc::permission_denied).message());
}

#ifndef _WIN32
// A process that has ended: its id is free until the system hands it out again.
unsigned long _ended_process_id() {
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child stays as a zombie and its id still counts as a
    // process.
    waitpid(child, nullptr, 0);
    return static_cast<unsigned long>(child);
}

// Puts the process id in hexadecimal into the middle field, which ties the name to its writer: id
// 26 gives "_tsv1f2e3d-1a-0.part".
std::string _temp_name_of(unsigned long pid) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "_tsv1f2e3d-%lx-0.part", pid);
    return buf;
}

TEST_F(SafeWriteTest, StaleTemporariesOfEndedWritersAreRemovedAndNothingElse) {
    const std::string stale = _temp_name_of(_ended_process_id());
    const std::vector<std::string> kept = {
        _temp_name_of(static_cast<unsigned long>(getpid())),  // this process is writing it
        _temp_name_of(1),                                      // init never ends
        "_tsvzz-1-0.part",                                     // not hex: not ours
        "_tsv1-2.part",                                        // a field missing
        "_scan.jpg.part",
        "page_1.jpg",
    };
    for (const std::string& name : kept) std::ofstream(dir / name) << "x";
    std::ofstream(dir / stale) << "left by a killed run";
    // The name fits the pattern and its writer has ended, so only the kind of the entry protects
    // it; the count of 1 below leaves no room for it.
    fs::create_directory(dir / _temp_name_of(_ended_process_id()));  // a folder is not ours

    EXPECT_EQ(tessavel::remove_stale_temp_files(dir), 1);
    EXPECT_FALSE(fs::exists(dir / stale));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    // A folder that doesn't exist counts as nothing removed and raises no error.
    EXPECT_EQ(tessavel::remove_stale_temp_files(dir / "missing"), 0);
}
#endif

}  // namespace
