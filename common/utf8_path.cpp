#include "common/utf8_path.h"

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

}  // namespace tessavel
