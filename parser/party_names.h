#pragma once
// A party's name and number as the recogniser reads them across the boxes of their line. The
// seal stamped over the seller's name prints that name again around its rim, and the detector
// often takes the rim's words into the name's box; a long name or a label and its number come
// in boxes that overlap, the character at the seam in both.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// The name without a tail that repeats it: a tail of at least three characters that reads as a
/// part of the name before it (a character misread in every four), or as its end and goes on
/// beyond it (the rest kept: the name the first reading cut short). The name as given when no
/// tail repeats it.
std::string without_repeated_tail(std::string_view name);

/// Two readings of one line's overlapping boxes joined, the characters that end the left one and
/// begin the right one (at most two) given once.
std::string joined_at_seam(std::string_view left, std::string_view right);

/// `value`, read in line `box`, continued into each next box to the right on its row that begins
/// before the last one ends (boxes known by their centre alone overlap none), joined at the seam,
/// up to a box `ends` marks (a label of its own, a seal).
std::string with_overlapping_boxes(std::string value, std::size_t box, const std::vector<TextLine>& lines,
                                   const std::vector<bool>& ends);

}  // namespace tessavel::parser
