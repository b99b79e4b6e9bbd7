#pragma once
// UTF-8 text as Unicode code points and back; texts here come from the key list and the
// engine's own output, so they are well-formed.

#include <string>
#include <string_view>

namespace tessavel::ocr {

std::u32string utf8_to_code_points(std::string_view utf8);
std::string code_points_to_utf8(std::u32string_view code_points);

}  // namespace tessavel::ocr
