/*
 * Lists a folder's names in sorted order and picks out the images by name alone. list_image_names
 * filters what list_names returns, using is_image_name, which relies on the lower-cased result of
 * extension_of.
 */
#include "common/image_files.h"

#include <algorithm>

#include "common/utf8_path.h"

namespace tessavel {
namespace fs = std::filesystem;

std::string extension_of(std::string_view name) {
    const std::size_t first_other = name.find_first_not_of('.');
    if (first_other == std::string_view::npos) return {};
    const std::size_t dot = name.rfind('.');
    // Leading dots begin no extension: in "..pdf" the last dot is at 1, before the first other
    // character at 2, so the result is empty.
    if (dot == std::string_view::npos || dot < first_other) return {};
    std::string ext(name.substr(dot));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

bool is_image_name(std::string_view name) {
    if (name.empty() || name.front() == '_') return false;
    const std::string ext = extension_of(name);
    return std::find(IMG_EXTS.begin(), IMG_EXTS.end(), ext) != IMG_EXTS.end();
}

std::vector<std::string> list_names(const fs::path& folder, std::error_code& ec) {
    std::vector<std::string> names;
    ec.clear();
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(file_name_utf8(it->path()));
    }
    // An error midway discards the names gathered so far, so a partial listing is not mistaken for
    // a whole one.
    if (ec) return {};
    // Byte order of UTF-8 is code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> list_image_names(const fs::path& folder, std::error_code& ec) {
    std::vector<std::string> names = list_names(folder, ec);
    std::erase_if(names, [](const std::string& name) { return !is_image_name(name); });
    return names;
}

}  // namespace tessavel
