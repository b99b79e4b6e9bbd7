#pragma once
// Issue dates as days of the calendar, for the date checks.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tessavel::checks {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CivilDate&) const = default;
};

/// The parts of a year-month-day text as written, digits of any script; no value when the
/// text is not three numbers joined by "-". The parts need not make a calendar day.
std::optional<CivilDate> date_parts(std::string_view text);

/// Whether the month has that day (leap years of the Gregorian calendar).
bool is_calendar_date(const CivilDate& date);

/// "2024-05-06".
std::string date_text(const CivilDate& date);

/// The machine's local date now; the one place the checks read the clock.
CivilDate today_local();

}  // namespace tessavel::checks
