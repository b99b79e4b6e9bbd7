// The readings the recogniser's separator confusions allow for a figure, and the one another
// source of the page confirms.

#include "parser/figure_readings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace tessavel::parser;

// The order of readings counts, because the whole vector is compared: the figure as read comes
// first, the reading with another separator after it. An empty vector stands for text without a
// number.
struct ReadingsCase {
    const char* name;
    std::string text;
    std::vector<double> readings;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. PrintToStringParamName makes what it writes part of the test's name, so the names must be
// unique and free of spaces and punctuation.
void PrintTo(const ReadingsCase& c, std::ostream* os) { *os << c.name; }

class FigureReadingsTest : public ::testing::TestWithParam<ReadingsCase> {};

TEST_P(FigureReadingsTest, AsReadFirstThenTheSeparatorConfusions) {
    EXPECT_EQ(figure_readings(GetParam().text), GetParam().readings);
}

// Two examples of the second reading: "1.130" is 1.13 as read, or 1130 if the point was a
// thousands comma; "113000" is itself, or 1130 if its last two digits were cents. "58" is too
// short for that and keeps one reading.
INSTANTIATE_TEST_SUITE_P(Cases, FigureReadingsTest, ::testing::ValuesIn(std::vector<ReadingsCase>{
    {"PlainAmount", "1,130.00", {1130}},
    {"FullWidthCommaCutsTheNumber", "123，118.11", {123, 123118.11}},
    {"FullWidthStopForThePoint", "1130．50", {1130, 1130.5}},
    {"IdeographicStopForThePoint", "58。50", {58, 58.5}},
    {"SpaceInsideTheNumber", "1 130.00", {1, 1130}},
    {"PointReadForTheThousandsComma", "1.130", {1.13, 1130}},
    {"MendedThousandsPoint", "13.089.63", {13089.63}},
    {"HyphenForTheThousandsComma", "147-356.14", {147, 147356.14}},
    {"HyphenForThePoint", "58-50", {58, 58.5}},
    {"DigitsAloneMayHaveLostTheirPoint", "113000", {113000, 1130}},
    {"TwoDigitsAreNoCents", "58", {58}},
    {"ThreeDecimalsAsReadKept", "2.654", {2.654, 2654}},
    {"CommaBeforeOtherThanThreeDigitsIsNoThousandsMark", "12，5", {12, 12.5}},
    {"StopsAtTheFirstOtherCharacter", "1，130.00开票人", {1, 1130}},
    {"FullWidthDigitsAndComma", "１，１３０.００", {1, 1130}},
    {"NoNumber", "开票人", {}},
}), ::testing::PrintToStringParamName());

struct ConfirmedCase {
    const char* name;
    std::vector<double> readings;
    std::vector<double> sources;
    // An index into readings, not a figure, and absent when no source agrees: 1 picks 123118.11
    // out of {123, 123118.11}.
    std::optional<std::size_t> chosen;
};
void PrintTo(const ConfirmedCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedReadingTest : public ::testing::TestWithParam<ConfirmedCase> {};

TEST_P(ConfirmedReadingTest, TheFirstReadingASourceStates) {
    EXPECT_EQ(confirmed_reading(GetParam().readings, GetParam().sources), GetParam().chosen);
}

// Agreement is judged to the cent: 123118.114 lies 0.004 from 123118.11 and confirms it, while
// 123118.12 lies 0.01 away and does not.
INSTANTIATE_TEST_SUITE_P(Cases, ConfirmedReadingTest, ::testing::ValuesIn(std::vector<ConfirmedCase>{
    {"AsReadConfirmed", {1130, 11.3}, {1130}, 0},
    {"OtherReadingConfirmed", {123, 123118.11}, {1000, 123118.11}, 1},
    {"ToTheCent", {123, 123118.11}, {123118.114}, 1},
    {"ACentOffIsNoConfirmation", {123, 123118.11}, {123118.12}, std::nullopt},
    {"NoSources", {123, 123118.11}, {}, std::nullopt},
    {"NoReadings", {}, {5}, std::nullopt},
}), ::testing::PrintToStringParamName());

struct OtherCase {
    const char* name;
    std::string text;
    double as_read, source;
    // Here the figure itself, not an index. It is absent when no reading matches the source, and
    // also when the source already agrees with as_read, since then there is nothing to replace.
    std::optional<double> chosen;
};
void PrintTo(const OtherCase& c, std::ostream* os) { *os << c.name; }

class OtherReadingTest : public ::testing::TestWithParam<OtherCase> {};

TEST_P(OtherReadingTest, OnlyWhereTheFigureAsReadIsNotConfirmed) {
    const OtherCase& c = GetParam();
    EXPECT_EQ(other_reading_confirmed(c.text, c.as_read, c.source), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherReadingTest, ::testing::ValuesIn(std::vector<OtherCase>{
    {"AsReadConfirmed", "113000", 113000, 113000, std::nullopt},
    {"LostPointConfirmed", "113000", 113000, 1130, 1130},
    {"NoReadingConfirmed", "113000", 113000, 1131, std::nullopt},
    {"NoText", "", 5, 50, std::nullopt},
}), ::testing::PrintToStringParamName());

}  // namespace
