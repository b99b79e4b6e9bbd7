/*
 * Checks the steps between text and date: splitting the text into year, month and day, judging
 * whether that day exists, and writing a date back as text. Reading and judging are separate
 * results, because 2024-13-01 reads well as three numbers and still names no day.
 */
#include "checks/civil_date.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tessavel::checks {
namespace {

struct DateCase {
    const char* name;
    const char* text;
    // Empty when the text is not three numbers; calendar is then not looked at.
    std::optional<CivilDate> parts;
    bool calendar;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateParts : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateParts, ReadTheTextAndJudgeTheDay) {
    const DateCase& c = GetParam();
    const std::optional<CivilDate> parts = date_parts(c.text);
    EXPECT_EQ(parts, c.parts);
    // The guard keeps an empty result from being dereferenced.
    if (parts) { EXPECT_EQ(is_calendar_date(*parts), c.calendar); }
}

// 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateParts,
    ::testing::Values(DateCase{"plain", "2024-05-06", CivilDate{2024, 5, 6}, true},
                      DateCase{"leap_day", "2024-02-29", CivilDate{2024, 2, 29}, true},
                      DateCase{"leap_day_of_a_common_year", "2023-02-29", CivilDate{2023, 2, 29}, false},
                      DateCase{"century_not_leap", "1900-02-29", CivilDate{1900, 2, 29}, false},
                      DateCase{"four_hundred_leap", "2000-02-29", CivilDate{2000, 2, 29}, true},
                      DateCase{"thirty_first_of_april", "2024-04-31", CivilDate{2024, 4, 31}, false},
                      DateCase{"month_thirteen", "2024-13-01", CivilDate{2024, 13, 1}, false},
                      DateCase{"day_zero", "2024-05-00", CivilDate{2024, 5, 0}, false},
                      DateCase{"full_width_year", "２０２４-05-06", CivilDate{2024, 5, 6}, true},
                      DateCase{"not_three_parts", "2024-05", std::nullopt, false},
                      DateCase{"four_parts", "2024-05-06-07", std::nullopt, false},
                      DateCase{"a_point", "2024-05-0.6", std::nullopt, false},
                      DateCase{"letters", "2024-May-06", std::nullopt, false},
                      DateCase{"empty_part", "2024--06", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateText, TwoDigitMonthAndDay) {
    EXPECT_EQ(date_text({2024, 5, 6}), "2024-05-06");
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(date_text({987, 12, 31}), "0987-12-31");
}

TEST(TodayLocal, IsACalendarDayOfThisCentury) {
    // Reads the real clock, so the test can set bounds but not expect an exact day.
    const CivilDate today = today_local();
    EXPECT_TRUE(is_calendar_date(today));
    EXPECT_GE(today.year, 2024);
}

}  // namespace
}  // namespace tessavel::checks
