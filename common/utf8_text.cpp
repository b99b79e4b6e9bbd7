/*
 * Decodes, encodes, counts, cuts, trims and case-folds UTF-8 text. The functions that read UTF-8
 * do so through for_each_code_point, so they agree on where a code point starts even among
 * malformed bytes, and those that encode go through append_utf8. Cutting and trimming copy slices
 * of the input and keep malformed bytes, while a trip through decode_utf8 and encode_utf8 turns
 * each into U+FFFD.
 */
#include "common/utf8_text.h"

#include <unicode/uchar.h>

namespace tessavel {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for_each_code_point(text, [&](CodePoint c, std::size_t) {
        out += c.value;
        return true;
    });
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    // Replaced before the encoding, as the unsafe macro below checks nothing: U+D800 comes out as
    // EF BF BD.
    if (c > 0x10FFFF || U_IS_SURROGATE(c)) c = 0xFFFD;
    char buf[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buf, length, c);
    out.append(buf, static_cast<std::size_t>(length));
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for_each_code_point(text, [&](CodePoint, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string first_code_points(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    std::size_t seen = 0;
    for_each_code_point(text, [&](CodePoint c, std::size_t) {
        // Stops at the first unwanted code point, so a count of 0 gives an empty string and a
        // count beyond the length gives the whole text.
        if (seen == count) return false;
        ++seen;
        end += c.size;
        return true;
    });
    return std::string(text.substr(0, end));
}

bool is_whitespace(char32_t c) {
    // ASCII and the ideographs make up most text, and need no look-up of the property.
    if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
    if (c >= 0x4E00 && c <= 0x9FFF) return false;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::string trim_whitespace(std::string_view text) {
    // text.size() means no visible character yet, as no offset can equal it; for " a b " first
    // becomes 1 and end 4.
    std::size_t first = text.size();
    std::size_t end = 0;
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        if (!is_whitespace(c.value)) {
            if (first == text.size()) first = at;
            end = at + c.size;
        }
        return true;
    });
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

std::string remove_whitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        if (!is_whitespace(c.value)) out.append(text.substr(at, c.size));
        return true;
    });
    return out;
}

std::string fold_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        if (c.well_formed) {
            append_utf8(out, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c.value), U_FOLD_CASE_DEFAULT)));
        } else {
            // Copied raw, so names that differ only in a malformed byte stay different.
            out += text[at];
        }
        return true;
    });
    return out;
}

}  // namespace tessavel
