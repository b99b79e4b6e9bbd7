/*
 * Checks how the raw bytes of a file name become text for display. Valid UTF-8 stays as it is,
 * other bytes are decoded as GB18030 where the whole name allows it, and what remains has its bad
 * bytes written as \xNN.
 */
#include "common/readable_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tessavel {
namespace {

struct NameCase {
    const char* label;
    std::string raw;
    // In the name cut short, B7 A2 alone would decode, but the lone C6 spoils the whole name, so
    // all three bytes are escaped.
    std::string shown;
};

class ReadableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReadableName, ShowsTheNameAsAPersonReadsIt) {
#ifdef _WIN32
    // On Windows the rows whose name stays unchanged still run.
    if (GetParam().raw != GetParam().shown) GTEST_SKIP() << "names arrive as UTF-16 there and are shown as they are";
#endif
    EXPECT_EQ(readable_name(GetParam().raw), GetParam().shown);
}

// 发票 in GBK is B7 A2 C6 B1, 收据 is CA D5 BE DD.
INSTANTIATE_TEST_SUITE_P(
    Names, ReadableName,
    ::testing::Values(NameCase{"Utf8StaysAsItIs", "发票😀.jpg", "发票😀.jpg"},
                      NameCase{"AsciiStaysAsItIs", "scan_1.jpg", "scan_1.jpg"},
                      NameCase{"GbkIsDecoded", "\xB7\xA2\xC6\xB1.jpg", "发票.jpg"},
                      NameCase{"GbkWithDigitsIsDecoded", "2024\xCA\xD5\xBE\xDD_3.png", "2024收据_3.png"},
                      NameCase{"FourByteGb18030IsDecoded", "\x95\x32\x82\x36.png", "𠀀.png"},
                      NameCase{"BytesOfNoEncodingAreEscaped", "a\xFF\xFE.jpg", "a\\xFF\\xFE.jpg"},
                      NameCase{"ValidUtf8PartsSurviveTheEscape", "收据\xFF.jpg", "收据\\xFF.jpg"},
                      NameCase{"GbkCutShortIsEscaped", "\xB7\xA2\xC6", "\\xB7\\xA2\\xC6"},
                      NameCase{"EmptyStaysEmpty", "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessavel
