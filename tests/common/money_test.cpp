/*
 * Pins how amounts are rounded and shown, and how rates become percentages. One table drives
 * round2 and format_money together, so the number and its text are held to the same rounding;
 * another drives is_whole_percent and format_rate. Rounding is judged on the exact binary value of
 * the double, not on the decimal digits in the source.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MoneyCase {
    const char* label;
    double value;
    double rounded;
    const char* shown;
};

class MoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyTest, RoundsExactValueTiesToEvenAndGroupsThousands) {
    const MoneyCase& c = GetParam();
    EXPECT_EQ(tessavel::round2(c.value), c.rounded);
    EXPECT_EQ(tessavel::format_money(c.value), c.shown);
}

// 1.005 and 2.675 are stored slightly below what is written, so they are no ties and go down.
// 0.125, 0.375 and 20663.625 are exact in binary, hence real ties that go to the even digit: 0.12,
// 0.38 and 20663.62. The large integer lies above 2^53, where doubles are two apart, so its text
// ends in 568 instead of 567.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyTest,
    ::testing::Values(
        MoneyCase{"held_below_half", 1.005, 1.00, "1.00"},
        MoneyCase{"held_below_half_2", 2.675, 2.67, "2.67"},
        MoneyCase{"exact_tie_to_even_down", 0.125, 0.12, "0.12"},
        MoneyCase{"exact_tie_to_even_up", 0.375, 0.38, "0.38"},
        MoneyCase{"sum_point_one_point_two", 0.1 + 0.2, 0.3, "0.30"},
        MoneyCase{"thousands", 1234.5, 1234.5, "1,234.50"},
        MoneyCase{"zero", 0.0, 0.0, "0.00"},
        MoneyCase{"millions", 1234567.891, 1234567.89, "1,234,567.89"},
        MoneyCase{"hundred", 999.999, 1000.0, "1,000.00"},
        MoneyCase{"negative", -20663.625, -20663.62, "-20,663.62"},
        MoneyCase{"tiny", 1e-300, 0.0, "0.00"},
        MoneyCase{"large_integer", 12345678901234567.0, 12345678901234567.0, "12,345,678,901,234,568.00"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MoneyTest, NonFiniteValuesPassThrough) {
    EXPECT_TRUE(std::isinf(tessavel::round2(INFINITY)));
    EXPECT_TRUE(std::isnan(tessavel::round2(NAN)));
    EXPECT_EQ(tessavel::format_money(INFINITY), "∞");
}

struct RateCase {
    const char* label;
    // A fraction of one, so 0.13 stands for 13%.
    double rate;
    bool whole;
    const char* shown;
};

class RateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTest, WholePercentOrItsTenth) {
    const RateCase& c = GetParam();
    EXPECT_EQ(tessavel::is_whole_percent(c.rate), c.whole);
    EXPECT_EQ(tessavel::format_rate(c.rate), c.shown);
}

// 0.01 + 0.05 gives 0.060000000000000005, not the double written 0.06, and must still count as a
// whole 6%.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateTest,
    ::testing::Values(RateCase{"thirteen", 0.13, true, "13%"}, RateCase{"nine", 0.09, true, "9%"},
                      RateCase{"six_as_a_sum", 0.01 + 0.05, true, "6%"}, RateCase{"zero", 0.0, true, "0%"},
                      RateCase{"one_and_a_half", 0.015, false, "1.5%"}, RateCase{"half", 0.005, false, "0.5%"},
                      RateCase{"hundred", 1.0, true, "100%"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
