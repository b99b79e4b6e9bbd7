/*
 * Decodes the text and makes two passes: the first widens marks in place and flags spaces to drop,
 * the second encodes what is left. Flagging rather than erasing keeps the indexes valid during the
 * first pass.
 */
#include "ocr/cjk_punctuation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/utf8_text.h"

namespace tessavel::ocr {

namespace {

bool _is_chinese(char32_t c) {
    // The ideographic space U+3000 is left out. Full-width forms are in, so a mark widened earlier
    // counts as Chinese for the next one: in "写):" the colon widens because of the bracket before
    // it.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3000 && c <= 0x303F && c != 0x3000) ||
           (c >= 0xFF01 && c <= 0xFF60);
}

std::optional<char32_t> _full_width(char32_t c) {
    switch (c) {
        case U'(': return U'（';
        case U')': return U'）';
        case U':': return U'：';
        default: return std::nullopt;
    }
}

}  // namespace

std::string cjk_punctuation(std::string_view text) {
    std::u32string s = decode_utf8(text);
    std::vector<bool> drop(s.size(), false);
    bool changed = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::optional<char32_t> wide = _full_width(s[i]);
        if (!wide) continue;
        std::size_t left = i;
        while (left > 0 && s[left - 1] == U' ') --left;
        std::size_t right = i + 1;
        while (right < s.size() && s[right] == U' ') ++right;
        const bool chinese_left = left > 0 && _is_chinese(s[left - 1]);
        const bool chinese_right = right < s.size() && _is_chinese(s[right]);
        if (!chinese_left && !chinese_right) continue;
        s[i] = *wide;
        changed = true;
        // Each side is judged alone: "金额 (A" loses the space before the bracket, while a space
        // between the bracket and the A would stay.
        if (chinese_left) std::fill(drop.begin() + static_cast<std::ptrdiff_t>(left), drop.begin() + static_cast<std::ptrdiff_t>(i), true);
        if (chinese_right) std::fill(drop.begin() + static_cast<std::ptrdiff_t>(i + 1), drop.begin() + static_cast<std::ptrdiff_t>(right), true);
    }
    if (!changed) return std::string(text);
    std::string kept;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!drop[i]) append_utf8(kept, s[i]);
    }
    return kept;
}

}  // namespace tessavel::ocr
