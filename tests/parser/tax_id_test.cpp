// Tax numbers: the check character of GB 32100, the readings they are taken from, and which
// party each number on a page belongs to.

#include "parser/tax_id.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "parser/finders.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// Codes whose check characters were worked out by hand from the standard's weights.
TEST(CreditCodeCheckCharacter, FollowsTheStandardsWeightsOverItsAlphabet) {
    // 9 1 3 1 0 1 1 5 M A 1 K 4 E F G 7 weighed: 2369 = 76 × 31 + 13, and 31 - 13 = 18 is the alphabet's J.
    EXPECT_EQ(credit_code_check_character("91310115MA1K4EFG7"), 'J');
    // Sixteen zeros and a 2: 2 × 28 = 56 = 31 + 25, 31 - 25 = 6.
    EXPECT_EQ(credit_code_check_character("00000000000000002"), '6');
    // All zeros: a sum of 0 gives 31, which is written 0.
    EXPECT_EQ(credit_code_check_character("00000000000000000"), '0');
    // Seven characters in place of seventeen give no check character, not one worked out from the
    // part that is there.
    EXPECT_EQ(credit_code_check_character("9131011"), std::nullopt);
    EXPECT_EQ(credit_code_check_character("91310115MA1K4EFGI"), std::nullopt);  // no I in the alphabet
}

struct HoldsCase {
    const char* name;
    std::string id;
    // True means only that no check speaks against the number: lengths without a check character,
    // such as fifteen and twenty, pass unexamined.
    bool holds;
};
void PrintTo(const HoldsCase& c, std::ostream* os) { *os << c.name; }

class CheckCharacterHoldsTest : public ::testing::TestWithParam<HoldsCase> {};

TEST_P(CheckCharacterHoldsTest, EighteenCharactersAreCheckedOthersNot) {
    EXPECT_EQ(check_character_holds(GetParam().id), GetParam().holds);
}

// An eighteen-character number passes by the credit code's check or by the resident number's. In
// 91310115MA1K4EFG1J a 1 stands for the 7 in seventeenth place, whose weight is 28: the sum falls
// from 2369 by 6 × 28 to 2201 = 71 × 31, which asks for 0 and not J.
INSTANTIATE_TEST_SUITE_P(Cases, CheckCharacterHoldsTest, ::testing::ValuesIn(std::vector<HoldsCase>{
    {"CreditCode", "91310115MA1K4EFG7J", true},
    {"CreditCodeCheckWrong", "91310115MA1K4EFG7K", false},
    {"CreditCodeOneCharacterMisread", "91310115MA1K4EFG1J", false},
    {"CheckOfThirtyOneIsZero", "000000000000000000", true},
    {"LowerCaseIsNoCode", "91310115ma1k4efg7j", false},
    // 11010519491231002X: the resident number of GB 11643's own example.
    {"ResidentNumber", "11010519491231002X", true},
    {"ResidentNumberCheckWrong", "110105194912310021", false},
    {"FifteenCharactersUnchecked", "310104631234567", true},
    {"TwentyCharactersUnchecked", "11010519491231002X01", true},
}), ::testing::PrintToStringParamName());

struct ReadingCase {
    const char* name;
    std::string reading;
    std::string id;
};
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class TaxIdFromReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(TaxIdFromReadingTest, TakesTheLeadingNumberAndMendsWhatTheCheckAllows) {
    EXPECT_EQ(tax_id_from_reading(GetParam().reading), GetParam().id);
}

// One foreign mark can be solved because 31 is prime, so exactly one character fits. In
// 91310115MA1]4EFG7J the rest sums to 2122 = 68 × 31 + 14, J needs a remainder of 13, and K in
// twelfth place adds 19 × 13 = 247 = 7 × 31 + 30, which gives it. Two marks have no single answer,
// and a wrong check among valid letters does not say which one is wrong, so both stay as read.
// With fifteen characters there is no check to solve by, so a mark there leaves no number.
INSTANTIATE_TEST_SUITE_P(Cases, TaxIdFromReadingTest, ::testing::ValuesIn(std::vector<ReadingCase>{
    {"AsPrinted", "91310115MA1K4EFG7J", "91310115MA1K4EFG7J"},
    {"TextAfterASpaceIsNoPart", "91310115MA1K4EFG7J 地址", "91310115MA1K4EFG7J"},
    {"IdeographEnds", "91310115MA1K4EFG7J电话", "91310115MA1K4EFG7J"},
    {"CapitalIForOne", "91310104MAIFUNWX8G", "91310104MA1FUNWX8G"},
    {"SmallLForOne", "9144010lMA59LMNP03", "91440101MA59LMNP03"},
    {"CapitalOForZero", "9131O115MA1K4EFG7J", "91310115MA1K4EFG7J"},
    {"BracketForJSolvedByTheCheck", "91310115MA1K4EFG7]", "91310115MA1K4EFG7J"},
    {"ForeignMarkInsideSolvedByTheCheck", "91310115MA1]4EFG7J", "91310115MA1K4EFG7J"},
    {"SmallLettersOfAValidCode", "91310115ma1k4efg7j", "91310115MA1K4EFG7J"},
    {"TwoForeignMarksStayAsRead", "9131011]MA1K4EFG7]", "9131011]MA1K4EFG7]"},
    {"ValidLettersMisreadStayAsRead", "91310115MA1K4EFG7K", "91310115MA1K4EFG7K"},
    {"FifteenCharacters", "310104631234567", "310104631234567"},
    {"SeventeenCharacters", "91440300MA5F8HK33", "91440300MA5F8HK33"},
    {"TwentyCharacters", "11010519491231002X01", "11010519491231002X01"},
    {"SixteenCharactersIsNoNumber", "9131011500000000", ""},
    {"NineteenCharactersIsNoNumber", "91310115MA1K4EFG7J1", ""},
    {"UncheckedLengthWithMarkIsNoNumber", "31010463123456]", ""},
    {"Nothing", "", ""},
    {"StartsWithIdeograph", "校验码：a3f9c2", ""},
}), ::testing::PrintToStringParamName());

struct CreditCodeCase {
    const char* name;
    std::string id;
    bool credit_code;
};
void PrintTo(const CreditCodeCase& c, std::ostream* os) { *os << c.name; }

class IsCreditCodeTest : public ::testing::TestWithParam<CreditCodeCase> {};

TEST_P(IsCreditCodeTest, ChecksItsCharacterAndItsRegion) { EXPECT_EQ(is_credit_code(GetParam().id), GetParam().credit_code); }

// Stricter than check_character_holds, which lets the resident number pass. The X of
// 91A10108MA01ABCD2X is the right check character: the sum is 1924 = 62 × 31 + 2, and 31 - 2 = 29
// is X. The row is refused for the A among the region's digits alone.
INSTANTIATE_TEST_SUITE_P(Cases, IsCreditCodeTest, ::testing::ValuesIn(std::vector<CreditCodeCase>{
    {"Holds", "91310115MA1K4EFG7J", true},
    {"CheckFails", "91310115MA1K4EFG7K", false},
    {"RegionHoldsALetter", "91A10108MA01ABCD2X", false},
    {"ResidentNumber", "11010519491231002X", false},
    {"SeventeenCharacters", "91440300MA5F8HK33", false},
    {"Empty", "", false},
}), ::testing::PrintToStringParamName());

struct PartiesCase {
    const char* name;
    std::vector<L> lines;
    std::string buyer_name, seller_name;
    // Compared as a pair in this order; an empty string is a party for which no number may be
    // reported.
    std::string buyer_id, seller_id;
};
void PrintTo(const PartiesCase& c, std::ostream* os) { *os << c.name; }

class TaxIdsTest : public ::testing::TestWithParam<PartiesCase> {};

TEST_P(TaxIdsTest, EachNumberGoesToItsParty) {
    const PartiesCase& c = GetParam();
    EXPECT_EQ(_find_tax_ids(page(c.lines), c.buyer_name, c.seller_name), std::make_pair(c.buyer_id, c.seller_id));
}

// Both constants must keep valid check characters, since the rows with unreadable labels find them
// by the check alone. Here the sum is 1843 = 59 × 31 + 14, and 31 - 14 = 17 is H.
const std::string B = "91110108MA01ABCD2H";
const std::string S = "91310115MA1K4EFG7J";

// Position decides, not the order of the lines: the left or upper number is the buyer's, unless a
// label names the seller. A lone number goes to the nearer name: at 540 it lies 40 from the
// seller's at 500 and 440 from the buyer's at 100. Under an unreadable label a number counts only
// if it is a credit code, so a failed check, a letter in the region or a resident number gives
// nothing. Where the label's box caught the leading 9, that 9 must count once, as nineteen
// characters are no number.
INSTANTIATE_TEST_SUITE_P(Cases, TaxIdsTest, ::testing::ValuesIn(std::vector<PartiesCase>{
    {"SideBySideBuyerLeft",
     {{"统一社会信用代码/纳税人识别号：", 1050, 290}, {S, 1360, 290}, {"统一社会信用代码/纳税人识别号：", 250, 290}, {B, 560, 290}},
     "甲", "乙", B, S},
    {"SideBySideInOneBoxEach", {{"统一社会信用代码/纳税人识别号：" + B, 480, 296}, {"统一社会信用代码/纳税人识别号：" + S, 1270, 297}},
     "甲", "乙", B, S},
    {"StackedBuyerAbove", {{"纳税人识别号：", 160, 680}, {S, 420, 680}, {"纳税人识别号：", 160, 280}, {B, 420, 280}}, "甲", "乙", B, S},
    {"MisreadLabels",
     {{"快一社会信用代码/前税人U号：" + B, 480, 288}, {"统一社会价用代码/纳税入职别号：" + S, 1070, 289}}, "甲", "乙", B, S},
    {"MisreadNumberMended", {{"纳税人识别号：" + B, 400, 300}, {"纳税人识别号：91310115MA1K4EFG7]", 400, 700}}, "甲", "乙", B, S},
    {"PayerOfAReceipt", {{"交款人统一社会信用代码：" + B, 300, 200}}, "张三", "医院", B, ""},
    {"PayerWithoutNumberTakesNotTheBoxBeside", {{"交款人统一社会信用代码：", 300, 200}, {"校验码：a3f9c2", 420, 200}},
     "张三", "医院", "", ""},
    {"SellerNamedInItsLabel", {{"销售方纳税人识别号：" + S, 300, 200}, {"纳税人识别号：" + B, 300, 600}}, "甲", "乙", B, S},
    {"LoneNumberNearerTheSellersName",
     {{"名称：甲公司", 300, 100}, {"名称：乙公司", 300, 500}, {"纳税人识别号：" + S, 300, 540}}, "甲公司", "乙公司", "", S},
    {"LoneNumberNearerTheBuyersName",
     {{"名称：甲公司", 300, 100}, {"纳税人识别号：" + B, 300, 140}, {"名称：乙公司", 300, 500}}, "甲公司", "乙公司", B, ""},
    {"LoneNumberWithoutNamesIsTheBuyers", {{"纳税人识别号：" + B, 300, 140}}, "", "", B, ""},
    {"LabelWithoutNumber", {{"纳税人识别号：", 300, 140}, {"地址：某路", 500, 140}}, "", "", "", ""},
    {"NoLabel", {{B, 300, 140}}, "", "", "", ""},
    // Photos misread the label past reading; the check confirms the number after its colon.
    {"LabelMisreadPastReadingCheckedNumbers",
     {{"纳税人R号：" + B, 300, 300}, {"纳税人助号：" + S, 300, 700}}, "甲", "乙", B, S},
    {"CheckedNumberBesideALabelledOne",
     {{"纳税人识别号：" + B, 480, 296}, {"统一社金集用代同请人识号：" + S, 1270, 297}}, "甲", "乙", B, S},
    {"NumberFailingTheCheckNeedsItsLabel", {{"纳税人R号：91110108MA01ABCD2J", 300, 300}}, "", "", "", ""},
    {"CheckedNumberNeedsDigitsForItsRegion", {{"纳税人R号：91A10108MA01ABCD2X", 300, 300}}, "", "", "", ""},
    {"ResidentNumberNeedsItsLabel", {{"编号：11010519491231002X", 300, 300}}, "", "", "", ""},
    // The label's box took the number's first character, the number's own box overlaps it.
    {"LabelBoxOverlapsTheNumbersBox",
     {{"纳税人识别号：9", 208, 300, 96}, {B, 318, 301, 136}, {"纳税人旧别号：9", 208, 700, 96}, {S, 318, 701, 136}},
     "甲", "乙", B, S},
    {"MisreadLabelBoxOverlapsTheNumbersBox",
     {{"纳税人号：9", 208, 300, 96}, {B, 318, 301, 136}, {"纳税人识别号：" + S, 300, 700}}, "甲", "乙", B, S},
    {"NumberBoxWithAGapIsNoContinuation", {{"纳税人识别号：9", 208, 300, 96}, {B, 400, 301, 136}}, "", "", "", ""},
}), ::testing::PrintToStringParamName());

}  // namespace
