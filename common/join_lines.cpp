/*
 * Appends the lines in order, with the separator before each but the first; no lines give an empty
 * text.
 */
#include "common/join_lines.h"

namespace tessavel {

std::string join_lines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += separator;
        text += lines[i];
    }
    return text;
}

}  // namespace tessavel
