/*
 * Checks how a zip's member gets the file name it is extracted under, and how names that collide
 * are told apart. member_file_name joins the zip's name and the member's path into one name, with
 * full-width ： and ／ as separators, while member_own_name gives the last part alone. UniqueNames
 * starts from names already taken and remembers what it hands out, so the order of take calls
 * decides who keeps the plain name.
 */
#include "prepare/zip/member_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/device_names.h"
#include "common/input_files.h"

namespace tessavel::prepare {
namespace {

// A member's stored path, as hostile or careless writers leave it, and the one plain name it
// is extracted under.
struct NameCase {
    const char* name;
    std::string zip;
    std::string member;
    std::string extracted;
};

// googletest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as a dump of its bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class MemberFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MemberFileName, IsOnePlainNameThatShowsTheZipAndTheMember) {
    const NameCase& c = GetParam();
    const std::string name = member_file_name(c.zip, c.member);
    EXPECT_EQ(name, c.extracted);
    // These are ASCII characters. In UTF-8 the bytes of the full-width ： and ／ are 0x80 or above,
    // so they don't match.
    EXPECT_EQ(name.find_first_of("/\\<>:\"|?*"), std::string::npos) << name;
    // Where char is signed, UTF-8 bytes are negative and would fail the comparison without the
    // cast.
    for (char ch : name) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << name;
    EXPECT_FALSE(is_device_name(name)) << name;
    EXPECT_LE(name.size(), MAX_MEMBER_NAME_BYTES);
    EXPECT_NE(name.back(), '.');
    EXPECT_NE(name.back(), ' ');
}

const std::string LONG_STEM(300, 'a');

// A device name matters at the front of the result: nul.zip becomes nul_.zip, while CON.pdf after
// the zip's name stays. In too_long, z.zip： takes 8 bytes and .pdf 4, and the stem fills the rest.
// In the last case the cut name has 8 + 142 + 24 + 4 = 178 bytes, and one more three-byte
// character would make 181. Its 141 isn't derived from MAX_MEMBER_NAME_BYTES, so a new limit may
// need new numbers there.
INSTANTIATE_TEST_SUITE_P(
    Names, MemberFileName,
    ::testing::Values(
        NameCase{"plain", "下载.zip", "a.pdf", "下载.zip：a.pdf"},
        NameCase{"folders", "下载.zip", "2025/一月/a.pdf", "下载.zip：2025／一月／a.pdf"},
        NameCase{"traversal", "下载.zip", "../../etc/./a.pdf", "下载.zip：etc／a.pdf"},
        NameCase{"absolute", "下载.zip", "/etc/a.pdf", "下载.zip：etc／a.pdf"},
        NameCase{"drive_letter", "下载.zip", "C:\\Users\\x\\a.pdf", "下载.zip：Users／x／a.pdf"},
        NameCase{"drive_relative", "下载.zip", "C:a.pdf", "下载.zip：a.pdf"},
        NameCase{"network_share", "下载.zip", "\\\\server\\share\\a.pdf", "下载.zip：server／share／a.pdf"},
        NameCase{"backslashes", "下载.zip", "a\\b.pdf", "下载.zip：a／b.pdf"},
        NameCase{"control_characters", "下载.zip", "a\tb\x01\x7f.pdf", "下载.zip：a_b__.pdf"},
        NameCase{"characters_windows_refuses", "下载.zip", "a<b>c|d?*\".pdf", "下载.zip：a_b_c_d___.pdf"},
        NameCase{"trailing_dots_and_spaces", "下载.zip", "dir. /a.pdf. . ", "下载.zip：dir／a.pdf"},
        NameCase{"reserved_member_name", "下载.zip", "CON.pdf", "下载.zip：CON.pdf"},
        NameCase{"reserved_folder_name", "下载.zip", "NUL/COM1.jpg", "下载.zip：NUL／COM1.jpg"},
        NameCase{"reserved_zip_name", "nul.zip", "a.pdf", "nul_.zip：a.pdf"},
        NameCase{"gbk_without_the_flag", "下载.zip", "\xb7\xa2\xc6\xb1.pdf", "下载.zip：发票.pdf"},
        // GBK's second byte may be "\": decoded first, it splits nothing.
        NameCase{"gbk_second_byte_a_backslash", "下载.zip", "\x81\x5c.pdf", "下载.zip：乗.pdf"},
        NameCase{"gbk_zip_name", "\xb7\xa2\xc6\xb1.zip", "a.pdf", "发票.zip：a.pdf"},
        NameCase{"bytes_of_no_encoding", "下载.zip", "d/\xff\xfe.pdf", "下载.zip：d／_xFF_xFE.pdf"},
        NameCase{"nothing_left", "下载.zip", "../..", "下载.zip：_"},
        NameCase{"too_long", "z.zip", LONG_STEM + ".pdf",
                 "z.zip：" + std::string(MAX_MEMBER_NAME_BYTES - 4 - 8, 'a') + ".pdf"},
        NameCase{"too_long_cut_at_a_whole_character", "z.zip", "a" + std::string(141, 'x') + "发票发票发票发票发票发票.jpg",
                 "z.zip：a" + std::string(141, 'x') + "发票发票发票发票.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting a long name and stripping trailing dots and spaces must both leave the extension, since
// the kind is told by it. In x.jpg/readme the .jpg belongs to a folder, so the member is no image.
TEST(MemberFileName, KeepsTheExtensionThatDecidesTheKind) {
    EXPECT_TRUE(is_pdf_name(member_file_name("z.zip", LONG_STEM + ".PDF")));
    EXPECT_TRUE(is_image_name(member_file_name("z.zip", "../x.jpeg. ")));
    EXPECT_FALSE(is_image_name(member_file_name("z.zip", "x.jpg/readme")));
    // The kind is the member's own: its last part, made plain the same way.
    EXPECT_EQ(member_own_name("a\\b/com1.jpg. "), "com1.jpg");
    EXPECT_EQ(member_own_name("\xb7\xa2\xc6\xb1.pdf"), "发票.pdf");
    EXPECT_EQ(member_own_name("_hidden.jpg"), "_hidden.jpg");
    EXPECT_EQ(member_own_name("folder/"), "");
}

// Names are unique as a file system that ignores letter case sees them: against the folder's
// own names and against each other.
struct UniqueCase {
    const char* name;
    std::vector<std::string> taken;
    std::vector<std::string> asked;
    std::vector<std::string> given;
};

void PrintTo(const UniqueCase& c, std::ostream* os) { *os << c.name; }

class UniqueNamesTest : public ::testing::TestWithParam<UniqueCase> {};

// One UniqueNames serves the whole case and is asked in order, since an answer depends on those
// before it.
TEST_P(UniqueNamesTest, NumberWhatIsTaken) {
    const UniqueCase& c = GetParam();
    UniqueNames names(c.taken);
    std::vector<std::string> given;
    for (const std::string& name : c.asked) given.push_back(names.take(name));
    EXPECT_EQ(given, c.given);
}

// The number goes before the extension and counts up to a free name: with Z.ZIP：a.pdf and z.zip：a
// (2).pdf taken, z.zip：a.pdf becomes z.zip：a (3).pdf. In z.zip：_ the dot belongs to the zip's
// name, so there the number goes to the end.
INSTANTIATE_TEST_SUITE_P(
    Names, UniqueNamesTest,
    ::testing::Values(
        UniqueCase{"free", {"b.pdf"}, {"a.pdf"}, {"a.pdf"}},
        UniqueCase{"members_alike", {}, {"z.zip：a.pdf", "z.zip：a.pdf", "z.zip：a.pdf"},
                   {"z.zip：a.pdf", "z.zip：a (2).pdf", "z.zip：a (3).pdf"}},
        UniqueCase{"letter_case", {}, {"z.zip：A.JPG", "z.zip：a.jpg"}, {"z.zip：A.JPG", "z.zip：a (2).jpg"}},
        UniqueCase{"full_width_letters", {}, {"z.zip：Ａ.jpg", "z.zip：ａ.jpg"}, {"z.zip：Ａ.jpg", "z.zip：ａ (2).jpg"}},
        UniqueCase{"a_file_of_the_folder", {"Z.ZIP：a.pdf", "z.zip：a (2).pdf"}, {"z.zip：a.pdf"}, {"z.zip：a (3).pdf"}},
        UniqueCase{"no_extension", {}, {"z.zip：_", "z.zip：_"}, {"z.zip：_", "z.zip：_ (2)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::prepare
