/*
 * Passes both conversions to the shared UTF-8 routines; encoding appends code point by code point,
 * so empty input gives an empty string.
 */
#include "ocr/code_points.h"

#include "common/utf8_text.h"

namespace tessavel::ocr {

std::u32string utf8_to_code_points(std::string_view s) { return decode_utf8(s); }

std::string code_points_to_utf8(std::u32string_view code_points) {
    std::string out;
    for (const char32_t c : code_points) append_utf8(out, c);
    return out;
}

}  // namespace tessavel::ocr
