#include "parser/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessavel::parser {

namespace {

// Calls f(code point, byte offset, byte length) for each code point; an ill-formed byte comes
// through as a negative code point of length 1, so no byte is ever lost.
template <class F>
void for_each_code_point(std::string_view text, F f) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (!f(c, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))) return;
    }
}

bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

std::string remove_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_code_point(text, [&](UChar32 c, std::size_t at, std::size_t len) {
        if (!is_space(c)) out.append(text.substr(at, len));
        return true;
    });
    return out;
}

std::string trim_whitespace(std::string_view text) {
    std::size_t first = text.size();
    std::size_t end = 0;
    for_each_code_point(text, [&](UChar32 c, std::size_t at, std::size_t len) {
        if (!is_space(c)) {
            if (first == text.size()) first = at;
            end = at + len;
        }
        return true;
    });
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for_each_code_point(text, [&](UChar32, std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

bool has_digit(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](UChar32 c, std::size_t, std::size_t) {
        found = c >= 0 && u_isdigit(c);
        return !found;
    });
    return found;
}

bool has_ideograph_or_star(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](UChar32 c, std::size_t, std::size_t) {
        found = c == '*' || (c >= 0x4E00 && c <= 0x9FFF);
        return !found;
    });
    return found;
}

bool ends_with_colon(std::string_view text) {
    return text.ends_with(":") || text.ends_with("：");
}

}  // namespace tessavel::parser
