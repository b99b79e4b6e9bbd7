#pragma once
// The one rule by which a printed label is read on a page whatever the recogniser made of a few
// of its characters: a label of n characters is still that label where at most max(1, n / 4)
// of them are misread, lost or doubled, except a label of two characters or fewer, which must
// be read exactly (one of its two characters says nothing). Whitespace inside the text is
// skipped (labels are printed letter-spaced) and half-width parentheses and colons count as
// their full-width forms.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// How many of a label's `code_points` characters a reading may get wrong.
std::size_t misreadings_allowed(std::size_t code_points);

/// Where a label was read: byte offsets into the text, and how many characters were misread.
struct LabelAt {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t misread = 0;
};

/// Every place `label` is read in `text`, none overlapping, the fewest misreadings first and
/// then from left to right; of equally good places beginning together the shortest, so that a
/// label never takes the first character of its value. A place that reads exactly as one of `rivals` (another label of the
/// same page, such as 发票号码 beside 发票代码) is that label, not a misreading of this one.
std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::initializer_list<std::string_view> rivals = {});

/// What the label read at `at` in line i is followed by: the rest of its line after the label
/// and its colon (within 8 characters of the label), whitespace trimmed; when nothing is left,
/// the text of the box beside it.
std::string value_after_label(const std::vector<TextLine>& lines, std::size_t i, const LabelAt& at);

}  // namespace tessavel::parser
