#pragma once
// The one rule by which a fixed word of the form (title, label, column heading, totals word) is
// read on a page whatever the recogniser made of a few of its characters: a weighted edit
// distance in which a character lost or added, or misread as the recogniser seldom does, costs
// 1, and a misreading it is measured to make often (parser/confusions.h) costs less. A word of
// n characters is still that word where the cost stays within max(1, n / 4); a word of two
// characters is read with one of them misread only as the recogniser often does (one of its two
// characters otherwise says nothing), a single character only exactly. Whitespace inside the
// text is skipped (labels are printed letter-spaced) and half-width parentheses and colons
// count as their full-width forms.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// The full-width form of a half-width parenthesis or colon, which the comparison sees as one;
/// any other character as it is.
char32_t folded_width(char32_t c);

/// How many of a label's `code_points` characters every reading within the allowed cost keeps
/// as printed: at least one.
std::size_t characters_kept(std::size_t code_points);

/// How many of a label's `code_points` characters a reading may get wrong as the recogniser
/// seldom does.
std::size_t misreadings_allowed(std::size_t code_points);

/// The cost of misreadings a reading of a label of `code_points` characters may add up to.
double misreading_cost_allowed(std::size_t code_points);

/// Where a label was read: byte offsets into the text, and how many characters were misread.
struct LabelAt {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t misread = 0;
    double cost = 0;  ///< what the misreadings cost
};

/// Every place `label` is read in `text`, none overlapping, the fewest misreadings first and
/// then from left to right; of equally good places beginning together the shortest, so that a
/// label never takes the first character of its value. A label ending in a colon is read only
/// where the colon is. A place where one of `rivals` (another
/// word of the same page, such as 发票号码 beside 发票代码) is read at a lower cost is that word's,
/// not a misreading of this one; the label itself among them is passed over.
std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::initializer_list<std::string_view> rivals = {});
std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::span<const std::string_view> rivals);

/// What the label read at `at` in line i is followed by: the rest of its line after the label
/// and its colon (within 8 characters of the label), whitespace trimmed; when nothing is left,
/// the text of the box beside it.
std::string value_after_label(const std::vector<TextLine>& lines, std::size_t i, const LabelAt& at);

}  // namespace tessavel::parser
