#pragma once
// Money rounding and display shared by the workbook and the window.

#include <string>

namespace tessavel {

/// Rounds to the nearest hundredth of the double's exact binary value, ties to even:
/// 1.005 gives 1.00 (it is held as slightly less), 2.675 gives 2.67, 0.125 gives 0.12,
/// 0.375 gives 0.38. Non-finite values are returned unchanged.
double round2(double value);

/// Two decimals and comma thousands separators, rounded as round2: 1234.5 gives "1,234.50".
std::string format_money(double value);

}  // namespace tessavel
