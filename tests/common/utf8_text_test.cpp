/*
 * Pins how text is split into code points when some of its bytes are not valid UTF-8, and the
 * rules that work on such text: counting, cutting, trimming and folding case. Decoding gives one
 * U+FFFD for each byte that belongs to no valid sequence, whereas cutting, trimming and folding
 * leave such bytes as they are. File names and text lines with broken bytes therefore stay
 * distinct.
 */
#include "common/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessavel {
namespace {

TEST(Utf8Text, RoundTripAndMalformedInput) {
    std::string text;
    // The four characters take one, two, three and four bytes, so every UTF-8 length is written
    // and read back.
    for (char32_t c : {U'A', U'¥', U'金', U'𠀀'}) append_utf8(text, c);
    EXPECT_EQ(text, "A¥金𠀀");
    EXPECT_EQ(decode_utf8(text), U"A¥金𠀀");
    // E9 opens a three-byte sequence and 87 continues it, but the third byte is missing. The two
    // bytes give two replacements, not one for the whole fragment.
    EXPECT_EQ(decode_utf8("a\xE9\x87"), U"a\uFFFD\uFFFD");
    EXPECT_EQ(decode_utf8("\xC3"), U"\uFFFD");
    // The bad byte doesn't swallow the valid letter after it.
    EXPECT_EQ(decode_utf8("\xFF\x41"), U"\uFFFDA");
    std::string surrogate;
    // A surrogate has no UTF-8 form, so U+FFFD is written in its place, as EF BF BD.
    append_utf8(surrogate, 0xD800);
    EXPECT_EQ(surrogate, "\xEF\xBF\xBD");
}

TEST(Utf8Text, WalkGivesEveryByteToOneCodePoint) {
    // "a", a cut-off three-byte sequence, "金", a stray continuation byte, an overlong "/".
    const std::string text = "a\xE9\x87\xE9\x87\x91\x80\xC0\xAF";
    std::vector<std::size_t> sizes;
    std::u32string values;
    for_each_code_point(text, [&](CodePoint c, std::size_t) {
        sizes.push_back(c.size);
        values += c.value;
        return true;
    });
    // The sizes add up to the nine bytes of the text, so no byte is dropped or walked twice; each
    // ill-formed byte is a step of size 1.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 1, 3, 1, 1, 1}));
    EXPECT_EQ(values, U"a\uFFFD\uFFFD金\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(code_point_count(text), 7u);
    EXPECT_EQ(decode_utf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
}

TEST(Utf8Text, FirstCodePointsNeverSplitsACharacter) {
    // The limit counts code points, not bytes: these four take 1 + 3 + 1 + 4 = 9 bytes.
    EXPECT_EQ(first_code_points("a€b𝄞c", 4), "a€b𝄞");
    EXPECT_EQ(first_code_points("abc", 10), "abc");
    EXPECT_EQ(first_code_points("", 3), "");
    EXPECT_EQ(first_code_points("金额", 0), "");
    // The stray E9 counts as one code point and is returned as the raw byte, not as U+FFFD.
    EXPECT_EQ(first_code_points("a\xE9\x87", 2), "a\xE9");
}

// trimmed has lost white space at both ends only, removed has lost it everywhere.
struct SpaceCase {
    std::string name;
    std::string input;
    std::string trimmed;
    std::string removed;
};

class WhitespaceRule : public ::testing::TestWithParam<SpaceCase> {};

// No-break spaces such as U+00A0 and U+202F are White_Space and go; the zero width space U+200B
// and U+FEFF are not and stay. An ill-formed byte ends a trim like a letter does.
TEST_P(WhitespaceRule, TrimsAndRemovesExactlyUnicodeWhiteSpace) {
    EXPECT_EQ(trim_whitespace(GetParam().input), GetParam().trimmed);
    EXPECT_EQ(remove_whitespace(GetParam().input), GetParam().removed);
}

// The information separators U+001C..U+001F are controls in Unicode, not White_Space: a
// folder value or a text line keeps them, so a name that holds one is never taken for a
// shorter one.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhitespaceRule,
    ::testing::Values(
        SpaceCase{"folder_value_ascii_spaces", "  /tmp/a b  ", "/tmp/a b", "/tmp/ab"},
        SpaceCase{"folder_value_tabs_and_newlines", "\t/x\r\n", "/x", "/x"},
        SpaceCase{"folder_value_ideographic_space", "\u3000D:\\收据\u3000", "D:\\收据", "D:\\收据"},
        SpaceCase{"folder_value_no_break_space", "\u00A0/x\u00A0", "/x", "/x"},
        SpaceCase{"inner_spaces_stay_in_a_trim", "a \u3000 b", "a \u3000 b", "ab"},
        SpaceCase{"ascii_controls_that_are_spaces", "\t\n\v\f\r a b \r\n", "a b", "ab"},
        SpaceCase{"file_separator_kept", "\x1C" "a\x1C", "\x1C" "a\x1C", "\x1C" "a\x1C"},
        SpaceCase{"group_separator_kept", "\x1D" "a \x1D", "\x1D" "a \x1D", "\x1D" "a\x1D"},
        SpaceCase{"record_separator_kept", " \x1E" "a", "\x1E" "a", "\x1E" "a"},
        SpaceCase{"unit_separator_kept", "a\x1F ", "a\x1F", "a\x1F"},
        SpaceCase{"next_line_and_no_break", "\u0085\u00A0金\u00A0\u0085", "金", "金"},
        SpaceCase{"figure_and_narrow_no_break", "\u2007金\u202F额", "金\u202F额", "金额"},
        SpaceCase{"ideographic_space", "\u3000购买方\u3000名称\u3000", "购买方\u3000名称", "购买方名称"},
        SpaceCase{"line_and_paragraph_separators", "\u2028a\u2029", "a", "a"},
        SpaceCase{"zero_width_space_and_bom_kept", "\u200Ba\uFEFF", "\u200Ba\uFEFF", "\u200Ba\uFEFF"},
        SpaceCase{"ill_formed_bytes_kept", " \xE9 a\x80 ", "\xE9 a\x80", "\xE9" "a\x80"},
        SpaceCase{"only_spaces", " \u3000 \t", "", ""}),
    [](const auto& info) { return info.param.name; });

// Only the equality of the two folded names is tested, so the table doesn't fix which case folding
// leads to.
struct FoldCase {
    std::string name;
    std::string a;
    std::string b;
    bool same;
};

class CaseFolding : public ::testing::TestWithParam<FoldCase> {};

// Names that a file system ignoring letter case takes for one name fold alike; others do not.
TEST_P(CaseFolding, FoldsNamesAlikeExactlyWhenOnlyTheirCaseDiffers) {
    EXPECT_EQ(fold_case(GetParam().a) == fold_case(GetParam().b), GetParam().same)
        << fold_case(GetParam().a) << " / " << fold_case(GetParam().b);
}

// Folding reaches past ASCII, to fullwidth, accented and Greek letters, but width is not case, so
// a and ａ stay apart. In the last row the names differ in one ill-formed byte; they would become
// equal if such bytes were replaced by U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Names, CaseFolding,
    ::testing::Values(FoldCase{"ascii", "Invoice_1.JPG", "invoice_1.jpg", true},
                      FoldCase{"fullwidth_latin", "发票Ａ.pdf", "发票ａ.PDF", true},
                      FoldCase{"latin_accents", "ÉTÉ.ofd", "été.ofd", true},
                      FoldCase{"greek", "ΣΟΦΙΑ", "σοφια", true},
                      FoldCase{"chinese_unchanged", "发票", "发票", true},
                      FoldCase{"different_letters", "a_1.jpg", "b_1.jpg", false},
                      FoldCase{"halfwidth_and_fullwidth_differ", "a.pdf", "ａ.pdf", false},
                      FoldCase{"ill_formed_bytes_kept", "A\xB7\xA2.pdf", "a\xB7\xA2.PDF", true},
                      FoldCase{"ill_formed_bytes_differ", "a\xB7\xA2", "a\xB7\xA3", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tessavel
