#pragma once
// Paths cross module boundaries as std::filesystem::path and texts as UTF-8 std::string.
// These two conversions are the only way between them, so no narrow system code page is
// ever involved (on Windows the native form is UTF-16).

#include <filesystem>
#include <string>
#include <string_view>

namespace tessavel {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

/// The last component of a path as UTF-8 (the bare file name).
std::string file_name_utf8(const std::filesystem::path& path);

/// The form of `path` to hand to the system's file calls, never to show. On Windows a path
/// past the classic length limit becomes its absolute extended-length form (`\\?\C:\...`,
/// `\\?\UNC\server\share\...`), which works without the system's long-path switch; shorter
/// paths, and every path elsewhere, come back as they are.
std::filesystem::path system_path(const std::filesystem::path& path);

}  // namespace tessavel
