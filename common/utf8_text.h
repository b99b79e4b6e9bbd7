#pragma once
// The one walk over UTF-8 text, on ICU, and the text rules built on it. Whitespace is the
// Unicode White_Space property, U+3000 included; the information separators U+001C..U+001F
// are controls, not spaces, so they are kept like any other character.

#include <unicode/utf8.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavel {

/// One code point of UTF-8 text and its bytes. A byte that begins no well-formed sequence is a
/// code point of its own, U+FFFD, so every byte belongs to exactly one code point.
struct CodePoint {
    char32_t value;
    std::size_t size;  ///< in bytes, at least 1
    bool well_formed;
};

/// The code point whose bytes begin at byte `at` of `text` (at < text.size()). Inline: the
/// parser walks every text line with it.
inline CodePoint code_point_at(std::string_view text, std::size_t at) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    auto i = static_cast<int32_t>(at);
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // ICU skips a cut-off sequence whole; one U+FFFD per byte keeps counts stable whatever
    // follows the bad byte.
    if (c < 0) return {U'\uFFFD', 1, false};
    return {static_cast<char32_t>(c), static_cast<std::size_t>(i) - at, true};
}

/// Calls `visit(CodePoint, byte offset)` for each code point in order, until it returns false.
template <class Visit>
void for_each_code_point(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = code_point_at(text, at);
        if (!visit(c, at)) return;
        at += c.size;
    }
}

/// The code points of UTF-8 text; each byte of a malformed or cut-off sequence yields one U+FFFD.
std::u32string decode_utf8(std::string_view text);

/// Appends one code point, encoded as UTF-8, to `out`; a surrogate or a value beyond U+10FFFF
/// is written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

/// The code points encoded as UTF-8, each as append_utf8 writes it.
std::string encode_utf8(std::u32string_view text);

/// Length in code points, never bytes.
std::size_t code_point_count(std::string_view text);

/// The text's first `count` code points, never a cut sequence.
std::string first_code_points(std::string_view text, std::size_t count);

/// Whether a code point has the Unicode White_Space property.
bool is_whitespace(char32_t c);

/// The text with its leading and trailing whitespace removed.
std::string trim_whitespace(std::string_view text);

/// The text with every whitespace character removed.
std::string remove_whitespace(std::string_view text);

/// The text with its letters in one case (Unicode simple case folding: "A", "Ａ" and "a" alike),
/// for comparing names as a file system that ignores letter case does. A byte that begins no
/// well-formed sequence stays as it is.
std::string fold_case(std::string_view text);

}  // namespace tessavel
