#pragma once
// Code-point helpers over UTF-8 text. Whitespace is the Unicode White_Space property (U+3000
// included) and a digit is any decimal digit (Nd), whatever its script.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavel::parser {

std::string remove_whitespace(std::string_view text);
std::string trim_whitespace(std::string_view text);

/// Length in code points, never bytes.
std::size_t code_point_count(std::string_view text);

bool has_digit(std::string_view text);

/// A CJK unified ideograph (U+4E00 to U+9FFF) or an asterisk anywhere in the text.
bool has_ideograph_or_star(std::string_view text);

/// The full-width "：" or the ASCII ":".
bool ends_with_colon(std::string_view text);

inline bool contains(std::string_view text, std::string_view keyword) {
    return text.find(keyword) != std::string_view::npos;
}

template <class Keywords>
bool contains_any(std::string_view text, const Keywords& keywords) {
    for (std::string_view k : keywords)
        if (contains(text, k)) return true;
    return false;
}

}  // namespace tessavel::parser
