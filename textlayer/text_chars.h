#pragma once
// Character classes the text-layer rules need.

namespace tessavel::textlayer {

/// Ideographs and the CJK punctuation and full-width forms printed among them.
bool is_cjk(char32_t c);

/// CJK ideographs (unified, extensions, compatibility, radicals), without punctuation.
bool is_ideograph(char32_t c);

/// What a font without a usable Unicode map yields: U+FFFD, private-use code points, controls
/// other than whitespace.
bool is_garbled(char32_t c);

/// Kangxi and simplified CJK radicals that some PDF producers emit in place of the ordinary
/// ideograph of the same look, mapped to that ideograph; any other code point unchanged.
char32_t unify_radical(char32_t c);

}  // namespace tessavel::textlayer
