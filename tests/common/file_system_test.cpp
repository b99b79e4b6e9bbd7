/*
 * Runs the file system helpers against a real temporary folder that holds one five-byte file and
 * one empty subfolder. The fixture builds that folder before a test and removes it afterwards, so
 * a test may add or delete entries without touching another's. The table of entry kinds puts a
 * name through entry_kind with links followed, then not followed, and through entry_exists. The
 * other tests cover sizes, folder creation and file removal, with the calls that have to fail
 * beside those that succeed.
 */
#include "common/file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <system_error>

#include "common/utf8_path.h"
#include "tests/support/remove_tree.h"
#include "tests/support/unique_temp.h"

namespace fs = std::filesystem;
using tessavel::EntryKind;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tessavel::testing::unique_temp_path("tsv_file_system");
        fs::create_directories(dir);
        // Five bytes is the size that the file size test expects. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before any test reads the file.
        std::ofstream(dir / "file.txt", std::ios::binary) << "12345";
        fs::create_directory(dir / "folder");
    }
    void TearDown() override { tessavel::testing::remove_tree(dir); }

    // Symbolic links need a right that Windows gives few users, and Wine makes none.
    bool link(const fs::path& target, const fs::path& at) {
        // Takes the error through ec, so a refused link gives false for the caller to skip on
        // instead of an exception.
        std::error_code ec;
        fs::create_symlink(target, at, ec);
        return !ec;
    }

    fs::path dir;
};

// followed is the answer for what a link leads to, not_followed the one for the link itself. The
// two differ only in the rows about links.
struct KindCase {
    const char* name;
    const char* entry;
    EntryKind followed;
    EntryKind not_followed;
    bool exists;
};

class EntryKindTest : public FileSystemTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EntryKindTest, TellsWhatStandsThere) {
    const KindCase& c = GetParam();
    // Links are made only for rows whose entry starts with "link", so the plain rows still run
    // where links are refused. "gone" is never created, which leaves link_to_nothing dangling.
    if (std::string(c.entry).starts_with("link") && !(link(dir / "file.txt", dir / "link_to_file") &&
                                                      link(dir / "folder", dir / "link_to_folder") &&
                                                      link(dir / "gone", dir / "link_to_nothing"))) {
        GTEST_SKIP() << "no symbolic links here";
    }
    EXPECT_EQ(tessavel::entry_kind(dir / c.entry), c.followed);
    EXPECT_EQ(tessavel::entry_kind(dir / c.entry, false), c.not_followed);
    EXPECT_EQ(tessavel::entry_exists(dir / c.entry), c.exists);
}

// A dangling link is none when followed and other when not, yet entry_exists gives true for it:
// the link itself counts as an entry.
INSTANTIATE_TEST_SUITE_P(Entries, EntryKindTest,
                         ::testing::Values(KindCase{"file", "file.txt", EntryKind::file, EntryKind::file, true},
                                           KindCase{"folder", "folder", EntryKind::folder, EntryKind::folder, true},
                                           KindCase{"nothing", "missing.txt", EntryKind::none, EntryKind::none, false},
                                           KindCase{"link_to_file", "link_to_file", EntryKind::file, EntryKind::other,
                                                    true},
                                           KindCase{"link_to_folder", "link_to_folder", EntryKind::folder,
                                                    EntryKind::other, true},
                                           KindCase{"dangling_link", "link_to_nothing", EntryKind::none,
                                                    EntryKind::other, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, FileSizeIsToldForFilesOnly) {
    std::error_code ec;
    EXPECT_EQ(tessavel::file_size_of(dir / "file.txt", ec), 5u);
    EXPECT_FALSE(ec);
    EXPECT_EQ(tessavel::file_size_of(dir / "missing.txt", ec), 0u);
    EXPECT_TRUE(ec);
    // ec still holds the missing file's error here; without clearing it the check on the folder
    // would pass by itself.
    ec.clear();
    tessavel::file_size_of(dir / "folder", ec);
    EXPECT_TRUE(ec);
}

TEST_F(FileSystemTest, FoldersAreMadeWithTheirParentsAndAFileInTheWayFails) {
    // None of the three levels exists yet, so a single call has to make them all.
    const fs::path nested = dir / tessavel::path_from_utf8("甲") / "b" / tessavel::path_from_utf8("处理后");
    std::error_code ec;
    tessavel::create_folders(nested, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(tessavel::entry_kind(nested), EntryKind::folder);
    tessavel::create_folders(nested, ec);
    EXPECT_FALSE(ec) << "a folder already there is no failure";

    // A regular file can be neither the parent of a folder nor the folder asked for, and the last
    // check shows that it is still a file after both attempts.
    tessavel::create_folders(dir / "file.txt" / "below", ec);
    EXPECT_TRUE(ec);
    tessavel::create_folders(dir / "file.txt", ec);
    EXPECT_TRUE(ec);
    EXPECT_EQ(tessavel::entry_kind(dir / "file.txt"), EntryKind::file);
}

TEST_F(FileSystemTest, RemovesFilesButNoFolder) {
    EXPECT_TRUE(tessavel::remove_file(dir / "file.txt"));
    EXPECT_EQ(tessavel::entry_kind(dir / "file.txt"), EntryKind::none);
    EXPECT_FALSE(tessavel::remove_file(dir / "file.txt"));
    // The folder is empty, so std::filesystem::remove would delete it; the refusal has to come
    // from remove_file itself.
    EXPECT_FALSE(tessavel::remove_file(dir / "folder"));
    EXPECT_EQ(tessavel::entry_kind(dir / "folder"), EntryKind::folder);
}

}  // namespace
