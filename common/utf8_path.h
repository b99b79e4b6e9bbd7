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

}  // namespace tessavel
