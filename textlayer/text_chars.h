#pragma once
// Character classes the text-layer rules need, and UTF-8 conversion of single code points.

#include <string>
#include <string_view>
#include <vector>

namespace tessavel::textlayer {

/// Ideographs and the CJK punctuation and full-width forms printed among them.
bool is_cjk(char32_t c);

/// CJK ideographs (unified, extensions, compatibility, radicals), without punctuation.
bool is_ideograph(char32_t c);

/// Unicode whitespace, the ideographic space included.
bool is_space(char32_t c);

/// What a font without a usable Unicode map yields: U+FFFD, private-use code points, controls.
bool is_garbled(char32_t c);

/// Kangxi and simplified CJK radicals that some PDF producers emit in place of the ordinary
/// ideograph of the same look, mapped to that ideograph; any other code point unchanged.
char32_t unify_radical(char32_t c);

void append_utf8(std::string& out, char32_t c);

/// Code points of UTF-8 text; a malformed sequence yields one U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace tessavel::textlayer
