#pragma once
// Read smaller than its own size, a page's letter-spaced words ("名　称", "合　计") and the
// older VAT form's labels set one character above another (购买方, 销售方) come apart into a
// box a character, which the detector at full size finds as one line. Pure.

#include <vector>

#include "ocr/db_postprocess.h"

namespace tessavel::ocr {

/// The boxes with every run of single characters that stand in one row or one column joined
/// into one box of the run: in a row, characters (and a short box beside one, a character and
/// its colon) less than one and a half character heights apart; in a column, square characters
/// whose boxes touch, unless each of them stands level with a box beside the column, as a
/// table's cells do. Every other box is kept as it is, in its order; a joined box, the
/// rectangle around its run, takes the place of the run's first box and its lowest score.
std::vector<ScoredQuad> join_split_characters(const std::vector<ScoredQuad>& boxes);

}  // namespace tessavel::ocr
