#pragma once
// The grand total in words (大写), as every invoice and receipt prints it beside the figures:
// "壹万叁仟零捌拾玖圆陆角叁分", "叁佰伍拾捌元伍角", "壹仟壹佰叁拾圆整".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// The amount the words spell, parsed whole: numerals 零壹贰叁肆伍陆柒捌玖, units 拾佰仟万亿, the
/// yuan as 圆 or 元, then 角 and 分, closed by 整 or 正 where no fen follow. No value when any
/// character is not part of such an amount or the numerals do not form one.
std::optional<double> parse_amount_in_words(std::string_view words);

/// The amount in words with some numerals misread: every place the words hold a numeral at (a
/// power of ten in cents: 分 0, 角 1, 元 2, 拾 3 …), and the numeral where it was read; none
/// where a misread character is not followed by its unit.
struct PartlyReadWords {
    struct Place {
        int power;
        std::optional<int> numeral;
    };
    std::vector<Place> places;
};

/// The words after the first "大写" label read as PartlyReadWords: none when they are missing,
/// have no unit after a misread character, or when fewer numerals were read than misread.
std::optional<PartlyReadWords> _find_partly_read_words(const std::string& full_text);

/// Whether `value` is the amount the words spell: a numeral at exactly the places they hold
/// one, and the numerals read there.
bool spells(const PartlyReadWords& words, double value);

/// The words after the first "大写" label of the page ("（大写）", then optionally the ⓧ or ⊗
/// mark), in the same box or the next one; no value when they are missing or not read whole.
std::optional<double> _find_total_in_words(const std::string& full_text);

}  // namespace tessavel::parser
