#pragma once
// Amounts as invoices print them. All amounts are whole cents, so sums are exact.

#include <QString>

namespace samples {

using Cents = long long;

/// 113000 -> "1,130.00"
QString format_cents(Cents amount);
/// 113000 -> "¥1,130.00" (U+00A5, as the invoice software prints it)
QString yen(Cents amount);
/// 113000 with unit "圆" -> "壹仟壹佰叁拾圆整"; 35850 with "元" -> "叁佰伍拾捌元伍角"
QString chinese_capital(Cents amount, const QString& unit);

}  // namespace samples
