#pragma once
// The parser's text predicates, over the shared UTF-8 rules of common/utf8_text.h (whitespace,
// code-point counts). A digit is any decimal digit (Nd), whatever its script.

#include <string_view>

#include "common/utf8_text.h"

namespace tessavel::parser {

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
