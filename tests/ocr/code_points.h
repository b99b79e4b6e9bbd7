#pragma once

#include <string>

#include "ocr/code_points.h"

namespace tessavel::ocr::testing {

/// UTF-8 to code points.
inline std::u32string code_points(const std::string& s) {
    return utf8_to_code_points(s);
}

/// Spaces that only lay text out (the ideographic space included).
inline bool is_layout_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x3000;
}

}  // namespace tessavel::ocr::testing
