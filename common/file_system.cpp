/*
 * Answers what stands at a path, how large it is and whether two files match, and creates folders
 * or removes files. One of two implementations is compiled: Win32 calls on paths passed through
 * system_path, or std::filesystem elsewhere. The functions after the last #endif are shared and
 * build on entry_kind and file_size_of, so both versions must give these the same meaning.
 * Failures come back as return values or in `ec`.
 */
#include "common/file_system.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tessavel {
namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// Call it directly after the failing call, since any further Win32 call may overwrite the thread's
// last error.
std::error_code _last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

bool _attributes(const fs::path& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return GetFileAttributesExW(system_path(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

EntryKind _kind_of(DWORD attributes) {
    // The folder bit is tested first; whatever is neither folder nor device counts as a file.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::other;
    return EntryKind::file;
}

// What a link points at, through a handle the system opens on the target.
EntryKind _kind_behind_link(const fs::path& path) {
    // Backup semantics are required to open a folder this way. Leaving out the open-reparse-point
    // flag makes the system follow the link, and sharing everything avoids blocking other programs
    // that use the target.
    const HANDLE h = CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A dangling link ends here, as does a target that cannot be opened.
    if (h == INVALID_HANDLE_VALUE) return EntryKind::none;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return known ? _kind_of(info.dwFileAttributes) : EntryKind::none;
}

}  // namespace

EntryKind entry_kind(const fs::path& path, bool follow_links) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!_attributes(path, data)) return EntryKind::none;
    // The attributes read above describe the link itself, so its target needs a second look.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return follow_links ? _kind_behind_link(path) : EntryKind::other;
    }
    return _kind_of(data.dwFileAttributes);
}

std::uintmax_t file_size_of(const fs::path& path, std::error_code& ec) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!_attributes(path, data)) {
        ec = _last_error();
        return 0;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return 0;
    }
    ec.clear();
    // The size arrives in two 32-bit halves. Widening before the shift keeps the high one: high 1
    // and low 5 give 4294967301.
    return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void create_folders(const fs::path& path, std::error_code& ec) {
    ec.clear();
    const EntryKind kind = entry_kind(path);
    if (kind == EntryKind::folder) return;
    if (kind != EntryKind::none) {
        ec = std::make_error_code(std::errc::not_a_directory);
        return;
    }
    const fs::path parent = path.parent_path();
    // Missing parents are made first, from the top down. A root is its own parent, and a relative
    // name's parent is empty; both end the recursion.
    if (!parent.empty() && parent != path) {
        create_folders(parent, ec);
        if (ec) return;
    }
    // Something else may create the folder between the check above and this call, so finding it
    // there is accepted.
    if (!CreateDirectoryW(system_path(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        ec = _last_error();
    }
}

bool remove_file(const fs::path& path) { return DeleteFileW(system_path(path).c_str()) != 0; }

#else

namespace {

EntryKind _kind_of(const fs::file_status& status) {
    // A status that could not be determined also counts as not existing here, which is why
    // entry_kind can ignore `ec`.
    if (!fs::exists(status)) return EntryKind::none;
    if (fs::is_regular_file(status)) return EntryKind::file;
    if (fs::is_directory(status)) return EntryKind::folder;
    return EntryKind::other;
}

}  // namespace

EntryKind entry_kind(const fs::path& path, bool follow_links) {
    std::error_code ec;
    return _kind_of(follow_links ? fs::status(path, ec) : fs::symlink_status(path, ec));
}

std::uintmax_t file_size_of(const fs::path& path, std::error_code& ec) {
    const std::uintmax_t size = fs::file_size(path, ec);
    // On failure the library returns the largest uintmax_t, which is turned into 0.
    return ec ? 0 : size;
}

void create_folders(const fs::path& path, std::error_code& ec) { fs::create_directories(path, ec); }

bool remove_file(const fs::path& path) {
    std::error_code ec;
    // fs::remove would also delete an empty folder. The link's own status is asked, so a link to a
    // folder can still be removed.
    if (fs::is_directory(fs::symlink_status(path, ec))) return false;
    return fs::remove(path, ec);
}

#endif

bool entry_exists(const fs::path& path) { return entry_kind(path, false) != EntryKind::none; }

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code ec_a, ec_b;
    const std::uintmax_t size = file_size_of(a, ec_a);
    // Different sizes settle the answer without reading any content.
    if (ec_a || file_size_of(b, ec_b) != size || ec_b) return false;
    std::ifstream in_a(system_path(a), std::ios::binary);
    std::ifstream in_b(system_path(b), std::ios::binary);
    if (!in_a || !in_b) return false;
    constexpr std::size_t CHUNK = 1 << 16;
    std::vector<char> block_a(CHUNK), block_b(CHUNK);
    for (std::uintmax_t left = size; left > 0;) {
        // Asking for no more than is left keeps the last read from failing at the end of the file:
        // 70000 bytes are read as 65536 and then 4464. Two empty files skip the loop and match.
        const auto n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, CHUNK));
        if (!in_a.read(block_a.data(), n) || !in_b.read(block_b.data(), n)) return false;
        if (!std::equal(block_a.begin(), block_a.begin() + n, block_b.begin())) return false;
        left -= static_cast<std::uintmax_t>(n);
    }
    return true;
}

}  // namespace tessavel
