/*
 * Takes a file name's lower-cased extension and tells by it whether the name is an image's.
 */
#include "parser/image_files.h"

#include <algorithm>

namespace tessavel::parser {

std::string extension_of(std::string_view name) {
    const std::size_t first_other = name.find_first_not_of('.');
    if (first_other == std::string_view::npos) return {};
    const std::size_t dot = name.rfind('.');
    // Leading dots start no extension: .jpg alone gives none, while ..a.JPG gives .jpg.
    if (dot == std::string_view::npos || dot < first_other) return {};
    std::string ext(name.substr(dot));
    for (char& c : ext) {
        // Only ASCII letters change, so multi-byte UTF-8 characters stay intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

bool is_image_name(std::string_view name) {
    if (name.empty() || name.front() == '_') return false;
    const std::string ext = extension_of(name);
    return std::find(IMG_EXTS.begin(), IMG_EXTS.end(), ext) != IMG_EXTS.end();
}

}  // namespace tessavel::parser
