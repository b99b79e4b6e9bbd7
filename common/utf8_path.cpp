#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tessavel {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    std::u8string u8(utf8.begin(), utf8.end());
    return std::filesystem::path(u8);
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::string file_name_utf8(const std::filesystem::path& path) {
    return path_to_utf8(path.filename());
}

#ifdef _WIN32

namespace {

// MAX_PATH less room for an 8.3 name: the limit of CreateDirectoryW, the lowest of the calls.
constexpr std::size_t CLASSIC_LIMIT = MAX_PATH - 12;

}  // namespace

std::filesystem::path system_path(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return path;
    // The extended form is taken literally by the system: "/", "." and ".." must be resolved
    // first, which GetFullPathNameW does for paths of any length.
    const DWORD need = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (need == 0) return path;
    std::wstring full(need, L'\0');
    const DWORD got = GetFullPathNameW(given.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need) return path;
    full.resize(got);
    if (full.size() < CLASSIC_LIMIT) return path;
    if (full.starts_with(L"\\\\")) return std::filesystem::path(L"\\\\?\\UNC\\" + full.substr(2));
    return std::filesystem::path(L"\\\\?\\" + full);
}

#else

std::filesystem::path system_path(const std::filesystem::path& path) { return path; }

#endif

}  // namespace tessavel
