#pragma once
// Money and quantity texts: the number pattern and its conversion.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel::parser {

class Pattern;

/// The number pattern as a fragment: digits and ASCII commas, then optionally "." and digits.
/// It admits commas only, which to_f32 turns into no value.
inline constexpr std::string_view NUM = R"([\p{Nd},]+(?:\.\p{Nd}+)?)";

/// A yen sign as photos read it: "￥" or "¥", or the "?", "V" or "Y" a recogniser makes of it.
inline constexpr std::string_view YEN_AS_READ = "[￥¥?VY]";

/// The number pattern compiled on its own.
const Pattern& _num();

/// The text with misread thousands marks mended: a "." or "," between digits that is followed
/// by exactly three digits and then another "." or "," can only be a thousands mark
/// ("¥13.089.63" is 13,089.63), and becomes ",". Every other form stays as read.
std::string mend_thousands(std::string_view text);

/// The number a text spells after dropping "," and U+0020: digits of any script by their
/// decimal value with at most one ".". Out of range gives infinity; anything else, the empty
/// text included, gives no value. 0 is a value.
std::optional<double> to_f32(std::string_view text);

}  // namespace tessavel::parser
