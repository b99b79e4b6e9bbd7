#pragma once
// The recogniser tells the ASCII and the full-width forms of brackets and colons apart only by
// their spacing, and often picks the ASCII form inside Chinese text ("价税合计 (大写)").
// Chinese print sets these marks full-width beside Chinese characters, so that is restored.

#include <string>
#include <string_view>

namespace tessavel::ocr {

/// `text` (UTF-8) with every ASCII "(", ")" and ":" whose nearest non-space neighbour on
/// either side is a Chinese character or full-width mark turned into "（", "）" and "：",
/// and the spaces between such a mark and its Chinese neighbours dropped.
std::string cjk_punctuation(std::string_view text);

}  // namespace tessavel::ocr
