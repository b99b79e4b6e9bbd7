#pragma once
// When a page's text layer can stand in for OCR.

#include "textlayer/text_layer.h"

namespace tessavel::textlayer {

enum class Verdict {
    sound,
    too_few_chars,     ///< fewer than MIN_CHARS characters in the boxes
    no_cjk,            ///< fewer than MIN_CJK ideographs: not a Chinese page, or mapped wrongly
    garbled,           ///< replacement, private-use or control characters beyond MAX_GARBLED_SHARE
    sideways,          ///< more than MAX_SIDEWAYS_SHARE of the text runs vertically or upside down
    mostly_tilted,     ///< more slanted text than upright text: the page itself is skewed
    mostly_invisible,  ///< more invisible than visible text: a scan under an OCR layer
    painted_over,      ///< some text shows no ink: what the page shows differs from its layer
};

inline constexpr int MIN_CHARS = 10;
inline constexpr int MIN_CJK = 2;
inline constexpr double MAX_GARBLED_SHARE = 0.02;
inline constexpr double MAX_SIDEWAYS_SHARE = 0.2;

Verdict judge(const TextLayer& layer);

inline bool is_sound(const TextLayer& layer) { return judge(layer) == Verdict::sound; }

/// A short English name of the verdict for logs and tool output ("sound", "too few chars", ...).
const char* verdict_name(Verdict verdict);

}  // namespace tessavel::textlayer
