#pragma once

namespace tessavel::ocr::testing {

/// Spaces that only lay text out (the ideographic space included).
inline bool is_layout_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x3000;
}

}  // namespace tessavel::ocr::testing
