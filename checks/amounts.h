#pragma once
// How the checks compare and show amounts.

#include <string>

namespace tessavel::checks {

/// Whether two amounts differ by more than one cent. Both are rounded to cents first, so a
/// difference of exactly 0.01 that the doubles hold as a hair more is none.
bool differs(double a, double b);

/// "价税合计 1,070.00，大写金额 1,060.00，相差 10.00": two labelled amounts and their difference.
std::string difference_note(const std::string& label_a, double a, const std::string& label_b, double b);

}  // namespace tessavel::checks
