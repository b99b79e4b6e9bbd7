/*
 * Checks how text is turned into the form stored in an xlsx and back again. Valid text must give
 * the exact stored form and survive the round trip, while bytes that are not valid UTF-8 must give
 * no stored form at all. A last test covers surrogate escapes, which are only read here.
 */
#include "excel_out/xlsx_text.h"

#include <gtest/gtest.h>

namespace tessavel::excel_out {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string stored;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, StoresTheEscapedFormAndReadsBackTheText) {
    const EscapeCase& c = GetParam();
    const auto stored = escape_xlsx_text(c.text);
    // Has to stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, c.stored);
    EXPECT_EQ(unescape_xlsx_text(*stored), c.text);
}

// Text that already looks like an escape gets its first underscore escaped, so "_x0041_" is stored
// as "_x005F_x0041_" and does not come back as "A". "_x41_" has too few hex digits to be an escape
// and stays unchanged. The NUL is added as a char because a string literal would end at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    ::testing::Values(EscapeCase{"chinese_and_symbols", "甲公司 & <乙> ¥1,060.00", "甲公司 & <乙> ¥1,060.00"},
                      EscapeCase{"tab_and_line_feed_stay", "a\tb\nc", "a\tb\nc"},
                      EscapeCase{"controls", std::string("a\x01") + '\0' + "\x1f", "a_x0001__x0000__x001F_"},
                      EscapeCase{"carriage_return", "a\r\nb", "a_x000D_\nb"},
                      EscapeCase{"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", "_xFFFE__xFFFF_"},
                      EscapeCase{"literal_escape", "_x0041_ and _xabcd_", "_x005F_x0041_ and _x005F_xabcd_"},
                      EscapeCase{"escape_lookalikes", "_x41_ _xGGGG_ _x0041", "_x41_ _xGGGG_ _x0041"},
                      EscapeCase{"astral_plane", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    std::string bytes;
};

class InvalidUtf8Test : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidUtf8Test, HasNoStoredForm) { EXPECT_FALSE(escape_xlsx_text(GetParam().bytes).has_value()); }

// Each input breaks UTF-8 differently: ED A0 80 would encode the surrogate U+D800, C0 AF is a
// two-byte form of the one-byte "/", and F4 90 80 80 would be U+110000, one past the last code
// point.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8Test,
                         ::testing::Values(InvalidCase{"truncated", "ab\xE7\x94"},
                                           InvalidCase{"lone_surrogate", "a\xED\xA0\x80"},
                                           InvalidCase{"overlong_slash", "\xC0\xAF"},
                                           InvalidCase{"beyond_unicode", "\xF4\x90\x80\x80"},
                                           InvalidCase{"stray_continuation", "\x80"},
                                           InvalidCase{"latin1_byte", "caf\xE9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnescapeTest, JoinsSurrogatePairsAndKeepsLoneOnesAsWritten) {
    // The two halves combine as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, a single four-byte
    // character.
    EXPECT_EQ(unescape_xlsx_text("_xD83D__xDE00_"), "\xF0\x9F\x98\x80");
    // Half a pair has no valid UTF-8 form, so the escape is kept as literal text.
    EXPECT_EQ(unescape_xlsx_text("_xD83D_x"), "_xD83D_x");
}

}  // namespace
}  // namespace tessavel::excel_out
