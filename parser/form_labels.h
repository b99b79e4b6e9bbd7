#pragma once
// The printed words of a form that belong to no field: the labels of its areas (密码区, 备注,
// the vertical margin labels read one character to a box), its seals (财务专用章) and its
// signature lines (收款人：…, 复核人：…). Read by the tolerant label rule.

#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// The text begins with an area label, a seal's words or a signature label, the label standing
/// alone or before its colon; a label read with a misreading needs its colon.
bool is_form_label(std::string_view text);

/// The text holds a seal's words: a seal's whole words read with the tolerant rule anywhere, or
/// a seal's end ("专用章") read exactly.
bool is_seal(std::string_view text);

/// The text begins with a signature label ("复核人：…"), read as is_form_label reads a label.
bool is_signature_line(std::string_view text);

/// is_seal or is_signature_line.
bool is_seal_or_signature(std::string_view text);

/// An area label read from top to bottom across two or more boxes of one or two characters
/// stacked at one x: the label, and its boxes from the top.
struct VerticalLabel {
    std::string_view label;
    std::vector<std::size_t> lines;
};

/// The page's vertical labels, each box in one at most.
std::vector<VerticalLabel> vertical_labels(const std::vector<TextLine>& lines);

/// Per line: whether it is a character of a vertical label: an area label read from top to
/// bottom across two or more boxes of one or two characters stacked at one x.
std::vector<bool> vertical_label_marks(const std::vector<TextLine>& lines);

}  // namespace tessavel::parser
