#pragma once
// UTF-8 text as Unicode code points and back.

#include <string>
#include <string_view>

namespace tessavel {

/// The code points of UTF-8 text; each malformed or cut-off sequence yields one U+FFFD.
std::u32string decode_utf8(std::string_view text);

/// Appends one code point, encoded as UTF-8, to `out`; a surrogate or a value beyond U+10FFFF
/// is written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace tessavel
