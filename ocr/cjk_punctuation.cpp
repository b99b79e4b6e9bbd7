#include "ocr/cjk_punctuation.h"

#include <optional>
#include <vector>

namespace tessavel::ocr {

namespace {

std::u32string _decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

void _encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool _is_chinese(char32_t c) {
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
    std::u32string s = _decode(text);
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
        if (chinese_left) std::fill(drop.begin() + static_cast<std::ptrdiff_t>(left), drop.begin() + static_cast<std::ptrdiff_t>(i), true);
        if (chinese_right) std::fill(drop.begin() + static_cast<std::ptrdiff_t>(i + 1), drop.begin() + static_cast<std::ptrdiff_t>(right), true);
    }
    if (!changed) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!drop[i]) _encode(s[i], out);
    }
    return out;
}

}  // namespace tessavel::ocr
