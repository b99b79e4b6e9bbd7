/*
 * Gives a test its own folder and records what a folder holds, so that two recordings show what
 * was created, changed or replaced. A recording keeps each entry's identity, time, kind and bytes,
 * which tells a file rewritten with equal bytes from one left alone. Listing errors end a walk
 * quietly, so a missing folder reads as an empty one.
 */
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/utf8_path.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/remove_tree.h"
#include "tests/support/unique_temp.h"

namespace tessavel::testing {
namespace fs = std::filesystem;

namespace {

// Which file an entry is, the same across renames of it: its inode, or Windows' file index.
unsigned long long _file_id(const fs::path& path) {
#ifdef _WIN32
    // Access 0 is enough to query the file and works while others have it open. The two flags
    // allow opening folders, and links themselves instead of their targets, as lstat does.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    // The two halves form one 64-bit number: high 1 and low 2 give 4294967298. 0 stands for an
    // entry that could not be read.
    return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
#else
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_ino;
#endif
}

}  // namespace

TempFolder::TempFolder(const std::string& leaf) {
    root_ = unique_temp_path("tsv_test");
    fs::remove_all(root_);
    // The leaf lies below root_, so the test can pick its exact name, Chinese included, while the
    // root stays unique.
    path_ = root_ / path_from_utf8(leaf);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have made the folder read-only, which would keep its contents from being removed.
    // The error code form does not throw on failure, as a destructor must not.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    remove_tree(root_);
}

std::map<std::string, EntryState> snapshot(const fs::path& folder, const std::string& skip) {
    std::map<std::string, EntryState> states;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = path_to_utf8(fs::relative(it->path(), folder));
        // Only a top-level entry is skipped: with `skip` "out", "out" and all below it are left
        // out, but "a/out" is recorded. Recursion must be switched off before the increment, which
        // would otherwise descend.
        if (!skip.empty() && it.depth() == 0 && rel == skip) {
            it.disable_recursion_pending();
            continue;
        }
        EntryState state;
        state.inode = _file_id(it->path());
        // An error here does not end the walk, since the increment sets `ec` anew before the loop
        // tests it.
        state.mtime = fs::last_write_time(it->path(), ec);
        // Tested first because the other two checks follow links and would record a link as its
        // target.
        if (it->is_symlink()) {
            state.kind = "other";
        } else if (it->is_regular_file()) {
            state.kind = "file";
            state.bytes = read_bytes(it->path());
        } else if (it->is_directory()) {
            state.kind = "dir";
        } else {
            state.kind = "other";
        }
        states[rel] = state;
    }
    return states;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(file_name_utf8(it->path()));
    }
    // Directory order is unspecified, so the names are sorted by their UTF-8 bytes to compare
    // reliably.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tessavel::testing
