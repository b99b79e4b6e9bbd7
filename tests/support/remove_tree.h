#pragma once
// Removing a test's scratch folder whatever the test left in it: read-only files, and on
// Windows trees deeper than 260 characters (the library's removal lists folders through
// MinGW's 260-character listing and leaves a read-only file standing).

#include <filesystem>
#include <string>
#include <system_error>

#include "common/input_files.h"
#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tessavel::testing {

inline void remove_tree(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::filesystem::path full = system_path(path);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(full.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(full.c_str());
        return;
    }
    std::error_code ec;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        for (const std::string& name : list_names(path, ec)) remove_tree(path / path_from_utf8(name));
    }
    RemoveDirectoryW(full.c_str());
#else
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
#endif
}

}  // namespace tessavel::testing
