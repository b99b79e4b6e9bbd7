#pragma once
// A party's name as the recogniser reads it across the boxes of its line. The seal stamped over
// the seller's name prints that name again around its rim, and the detector often takes the
// rim's words into the name's box; a long name is returned in two boxes that overlap, the
// character at the seam in both.

#include <string>
#include <string_view>

namespace tessavel::parser {

/// The name without a tail that repeats it: a tail of at least three characters that reads as a
/// part of the name before it (a character misread in every four), or as its end and goes on
/// beyond it (the rest kept: the name the first reading cut short). The name as given when no
/// tail repeats it.
std::string without_repeated_tail(std::string_view name);

/// Two readings of one line's overlapping boxes joined, the characters that end the left one and
/// begin the right one (at most two) given once.
std::string joined_at_seam(std::string_view left, std::string_view right);

}  // namespace tessavel::parser
