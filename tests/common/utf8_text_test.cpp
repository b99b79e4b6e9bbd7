#include "common/utf8_text.h"

#include <gtest/gtest.h>

namespace tessavel {
namespace {

TEST(Utf8Text, RoundTripAndMalformedInput) {
    std::string text;
    for (char32_t c : {U'A', U'¥', U'金', U'𠀀'}) append_utf8(text, c);
    EXPECT_EQ(text, "A¥金𠀀");
    EXPECT_EQ(decode_utf8(text), U"A¥金𠀀");
    EXPECT_EQ(decode_utf8("a\xE9\x87"), U"a\uFFFD\uFFFD");
    EXPECT_EQ(decode_utf8("\xC3"), U"\uFFFD");
    EXPECT_EQ(decode_utf8("\xFF\x41"), U"\uFFFDA");
    std::string surrogate;
    append_utf8(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tessavel
