#pragma once
// Money rounding and display, and the display of a tax rate, shared by the workbook, the checks
// and the window.

#include <string>

namespace tessavel {

/// Rounds to the nearest hundredth of the double's exact binary value, ties to even:
/// 1.005 gives 1.00 (it is held as slightly less), 2.675 gives 2.67, 0.125 gives 0.12,
/// 0.375 gives 0.38. Non-finite values are returned unchanged.
double round2(double value);

/// Two decimals and comma thousands separators, rounded as round2: 1234.5 gives "1,234.50".
std::string format_money(double value);

/// Whether a rate (a fraction of 1) is a whole percent: 0.13 is, 0.015 is not.
bool is_whole_percent(double rate);

/// A rate as a percent, to the tenth where it has one: 0.13 gives "13%", 0.015 gives "1.5%".
std::string format_rate(double rate);

}  // namespace tessavel
