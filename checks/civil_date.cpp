/*
 * Splits issue dates into numbers, tests them against the calendar and writes them back as text.
 * Splitting and testing are separate steps, so a date such as 2024-02-30 still yields its parts
 * and can be reported as no calendar day.
 */
#include "checks/civil_date.h"

#include <cstdio>
#include <ctime>

#include "parser/numbers.h"

namespace tessavel::checks {

namespace {

// A whole number of at most 9 digits; to_f32 reads the digits of every script.
std::optional<int> _whole_number(std::string_view text) {
    // to_f32 also takes a point, commas and spaces, which a date part never holds.
    if (text.empty() || text.size() > 36 || text.find_first_of("., ") != std::string_view::npos) return std::nullopt;
    const std::optional<double> value = parser::to_f32(text);
    // The bound keeps the cast to int within range.
    if (!value || *value > 999999999) return std::nullopt;
    return static_cast<int>(*value);
}

// 2000 is a leap year by the 400 rule, 1900 is not.
bool _is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// Needs exactly two hyphens: in "2024-05-06" they stand at 4 and 7, so the month is the 2 bytes
// from 5. An empty part, as in "2024--06", gives no value.
std::optional<CivilDate> date_parts(std::string_view text) {
    const std::size_t first = text.find('-');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('-', first + 1);
    if (second == std::string_view::npos || text.find('-', second + 1) != std::string_view::npos) return std::nullopt;
    const auto year = _whole_number(text.substr(0, first));
    const auto month = _whole_number(text.substr(first + 1, second - first - 1));
    const auto day = _whole_number(text.substr(second + 1));
    if (!year || !month || !day) return std::nullopt;
    return CivilDate{*year, *month, *day};
}

bool is_calendar_date(const CivilDate& date) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be tested before it indexes DAYS.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return false;
    const int days = DAYS[date.month - 1] + (date.month == 2 && _is_leap(date.year) ? 1 : 0);
    return date.day <= days;
}

std::string date_text(const CivilDate& date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

CivilDate today_local() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes its arguments in the reverse order of localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tessavel::checks
