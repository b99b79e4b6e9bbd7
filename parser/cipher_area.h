#pragma once
// The older VAT form's cipher area: four long lines of digits and + - * / < > beside the buyer,
// right of the vertical label 密码区. No field reads them, and they are among the widest lines
// a page has, so the engine is told to leave them unread (ocr::HeldBoxRule).

#include <vector>

#include "ocr/detection.h"

namespace tessavel::parser {

/// Per held box: false for a box of the cipher area, true for any other. The area's lines stand
/// right of a 密码区 label read upright in one box or top to bottom across stacked boxes: those
/// whose centre lies within the label's height and a row and a half beyond it on either side,
/// and the held lines that continue them above and below, beginning at their x. `read` are the
/// page's boxes read so far; both in the page's pixels.
std::vector<bool> boxes_outside_cipher_area(const std::vector<ocr::Detection>& read,
                                            const std::vector<ocr::Detection>& held);

}  // namespace tessavel::parser
