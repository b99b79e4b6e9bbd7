/*
 * Turns an eight-digit date into year-month-day text, or gives no value when the digits name no
 * accepted calendar day.
 */
#include "parser/compact_date.h"

#include <algorithm>
#include <array>

namespace tessavel::parser {

namespace {

int _number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

std::optional<std::string> date_of_compact(std::string_view s) {
    // This check must come first: `_number` subtracts '0' from each character without looking at
    // it, and the substrings below need all eight bytes.
    if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int year = _number(s.substr(0, 4)), month = _number(s.substr(4, 2)), day = _number(s.substr(6, 2));
    constexpr std::array<int, 12> DAYS{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1990 || month < 1 || month > 12 || day < 1 || day > DAYS[month - 1]) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // DAYS allows 29 for February, so "20230229" gets this far and is refused here.
    if (month == 2 && day == 29 && !leap) return std::nullopt;
    return std::string(s.substr(0, 4)) + "-" + std::string(s.substr(4, 2)) + "-" + std::string(s.substr(6, 2));
}

}  // namespace tessavel::parser
