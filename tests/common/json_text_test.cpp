/*
 * Pins the exact text that json_string and json_number write, with one table of cases for each.
 * The string table settles which characters are escaped and which bytes pass through; the number
 * table covers the shortest decimal form and the values that have none. A row's label becomes part
 * of the test name, so it must be unique and hold only letters, digits and underscores.
 */
#include "common/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tessavel {
namespace {

struct StringCase {
    const char* label;
    std::string text;
    std::string json;
};

class JsonString : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonString, WritesOneLiteral) { EXPECT_EQ(json_string(GetParam().text), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonString,
    ::testing::Values(StringCase{"EmptyIsTwoQuotes", "", "\"\""},
                      StringCase{"PlainTextStays", "invoice 12", "\"invoice 12\""},
                      StringCase{"Utf8PassesThrough", "发票😀", "\"发票😀\""},
                      StringCase{"QuoteIsEscaped", "a\"b", "\"a\\\"b\""},
                      StringCase{"BackslashIsEscaped", "C:\\发票", "\"C:\\\\发票\""},
                      StringCase{"NewlineReturnAndTabTakeTheirShortForms", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
                      StringCase{"OtherControlsAreHexEscapes", std::string("\x01\x1f\x0b\x08", 4),
                                 "\"\\u0001\\u001f\\u000b\\u0008\""},
                      StringCase{"NulIsEscapedNotTheEnd", std::string("a\0b", 3), "\"a\\u0000b\""},
                      StringCase{"DeleteAndSpacePassThrough", " \x7f", "\" \x7f\""},
                      StringCase{"InvalidUtf8BytesPassThrough", "a\xFF\xFE", "\"a\xFF\xFE\""},
                      StringCase{"SolidusIsNotEscaped", "a/b", "\"a/b\""}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.label); });

struct NumberCase {
    const char* label;
    double value;
    std::string json;
};

class JsonNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumber, WritesTheShortestFormOrNull) { EXPECT_EQ(json_number(GetParam().value), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(
    Values, JsonNumber,
    ::testing::Values(NumberCase{"WholeHasNoPoint", 570, "570"},
                      NumberCase{"CentsStayShort", 358.5, "358.5"},
                      NumberCase{"BinaryFractionIsShortest", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"NegativeKeepsItsSign", -12.25, "-12.25"},
                      NumberCase{"ZeroIsZero", 0, "0"},
                      NumberCase{"LargeUsesAnExponent", 1e21, "1e+21"},
                      NumberCase{"NotANumberIsNull", std::nan(""), "null"},
                      NumberCase{"InfinityIsNull", std::numeric_limits<double>::infinity(), "null"},
                      NumberCase{"MinusInfinityIsNull", -std::numeric_limits<double>::infinity(), "null"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessavel
