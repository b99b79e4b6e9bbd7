#pragma once
// A date written as eight digits, "20240315", as exact channels write it (a QR code, an XML
// invoice), made the record's year-month-day.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel::parser {

/// "2024-03-15" for "20240315"; no value for anything but eight digits naming a day of the
/// calendar from 1990 on.
std::optional<std::string> date_of_compact(std::string_view yyyymmdd);

}  // namespace tessavel::parser
