// The grand total in words, parsed whole or not at all.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/amount_in_words.h"

namespace {

using tessavel::parser::_find_partly_read_words;
using tessavel::parser::_find_total_in_words;
using tessavel::parser::spells;
using tessavel::parser::parse_amount_in_words;

// One row for two suites: the first passes words as the bare amount, the second as a page's text
// with its label. An empty value means that the text must give no amount at all, not zero.
struct WordsCase {
    const char* name;
    std::string words;
    std::optional<double> value;
};
// GoogleTest takes the test's name from this through PrintToStringParamName, so each name must be
// unique in its suite and hold just letters, digits and underscores.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class AmountInWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTest, ParsesWholeOrGivesNoValue) {
    EXPECT_EQ(parse_amount_in_words(GetParam().words), GetParam().value);
}

// Each numeral is multiplied by the unit after it and the parts are added: 壹万叁仟零捌拾玖圆陆角叁分 is 10000
// + 3000 + 80 + 9 + 0.6 + 0.03. Units must fall in size, so 伍佰陆仟 is refused. A unit may lack its
// numeral where 拾 opens the words (拾伍 is 15), but not inside them, as in 壹仟佰.
INSTANTIATE_TEST_SUITE_P(Cases, AmountInWordsTest, ::testing::ValuesIn(std::vector<WordsCase>{
    {"YuanJiaoFen", "壹万叁仟零捌拾玖圆陆角叁分", 13089.63},
    {"Whole", "壹仟壹佰叁拾圆整", 1130},
    {"WholeWithZheng", "叁拾圆正", 30},
    {"ReceiptYuanJiao", "叁佰伍拾捌元伍角", 358.5},
    {"JiaoThenWhole", "伍元伍角整", 5.5},
    {"ZeroBeforeFen", "壹佰圆零叁分", 100.03},
    {"ZeroInsideYuan", "壹仟零伍圆整", 1005},
    {"TenAtTheStart", "拾伍圆整", 15},
    {"Wan", "叁万柒仟壹佰圆整", 37100},
    {"WanWithZero", "壹拾万零伍佰圆整", 100500},
    {"Yi", "壹亿贰仟万圆整", 120000000},
    {"OnlyJiao", "伍角", 0.5},
    {"OnlyFen", "捌分", 0.08},
    {"YuanSignLostBeforeWhole", "壹仟壹佰叁拾整", 1130},
    {"NotANumeral", "叁万柒仟壹佰間整", std::nullopt},
    {"TwoNumeralsWithoutUnit", "壹贰圆整", std::nullopt},
    {"UnitsOutOfOrder", "伍佰陆仟圆整", std::nullopt},
    {"UnitWithoutNumeral", "壹仟佰圆整", std::nullopt},
    {"TextAfter", "壹圆整元", std::nullopt},
    {"WholeAlone", "整", std::nullopt},
    {"YuanAlone", "圆", std::nullopt},
    {"Empty", "", std::nullopt},
    {"FiguresAreNoWords", "1130.00", std::nullopt},
}), ::testing::PrintToStringParamName());

class TotalInWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(TotalInWordsTest, ReadsTheWordsAfterTheLabel) {
    EXPECT_EQ(_find_total_in_words(GetParam().words), GetParam().value);
}

// What is left of the label must still tell words from figures: （大） gives 30, while （小） before the
// same words gives nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TotalInWordsTest, ::testing::ValuesIn(std::vector<WordsCase>{
    {"SameBox", "价税合计（大写） 壹仟壹佰叁拾圆整 （小写）¥1,130.00", 1130},
    {"NextBox", "价税合计（大写） 壹仟壹佰叁拾圆整 （小写） ¥1,130.00", 1130},
    {"ReceiptNoSpace", "金额合计（大写）叁佰伍拾捌元伍角 （小写）¥358.50", 358.5},
    {"CircledMark", "价税合计（大写） ⓧ壹万叁仟零捌拾玖圆陆角叁分", 13089.63},
    {"CrossedMark", "价税合计(大写)⊗ 叁拾圆整", 30},
    {"FiguresLabelInTheSameBox", "价税合计（大写）叁拾圆整（小写）¥30.00", 30},
    {"MisreadCharacter", "价税合计（大写） 叁万柒仟壹佰間整 （小写） ¥37,100.00", std::nullopt},
    {"NoWords", "价税合计（大写） （小写）¥30.00", std::nullopt},
    {"LabelMisread", "价税合计（大司） 壹仟壹佰叁拾圆整 （小写）¥1,130.00", 1130},
    {"LabelLostACharacter", "金额合计（大）叁拾圆整", 30},
    {"FiguresLabelMisreadIsNoWordsLabel", "（小）叁拾圆整", std::nullopt},
    {"NoLabel", "壹仟壹佰叁拾圆整", std::nullopt},
}), ::testing::PrintToStringParamName());

// Words with numerals misread, held against an amount: a numeral at exactly the places they
// hold one, and the numerals read there.
struct SpellsCase {
    const char* name;
    std::string full_text;
    double value;
    bool spelled;
};
void PrintTo(const SpellsCase& c, std::ostream* os) { *os << c.name; }

class PartlyReadWordsTest : public ::testing::TestWithParam<SpellsCase> {};

// A row that expects false passes both when no words are found and when the words found do not
// spell the value.
TEST_P(PartlyReadWordsTest, SpellAnAmountAtTheirPlaces) {
    const auto words = _find_partly_read_words(GetParam().full_text);
    EXPECT_EQ(words && spells(*words, GetParam().value), GetParam().spelled);
}

// The hundreds and tens are misread, while 1, 6 and 4 are read at the yuan, jiao and fen. So
// 881.64 fits, 881.65 contradicts the 4, 8864 needs a thousands place, and 801.64 puts a zero
// where a numeral stands.
const std::string MISREAD_TWICE = "金额合计（大写）例佰酬拾壹元陆角肆分 （小写）¥8864";

// A misread numeral counts as one only with its unit or at the yuan place: 壹仟零# fits 1005 but not
// 1050. Misread numerals may not outnumber the read ones, so 例佰酬拾壹元 is refused for 881 although
// its places fit.
INSTANTIATE_TEST_SUITE_P(Cases, PartlyReadWordsTest, ::testing::ValuesIn(std::vector<SpellsCase>{
    {"MisreadNumeralsStandForAny", MISREAD_TWICE, 881.64, true},
    {"AnotherNumeralWhereOneWasRead", MISREAD_TWICE, 881.65, false},
    {"APlaceTheWordsDoNotHold", MISREAD_TWICE, 8864, false},
    {"AZeroWhereAMisreadNumeralStands", MISREAD_TWICE, 801.64, false},
    {"TenThousands", "价税合计（大写）叁拾叁万捌仟#佰捌拾肆圆伍角", 338384.5, true},
    {"TenThousandsPlaceMissing", "价税合计（大写）叁拾叁万捌仟#佰捌拾肆圆伍角", 38384.5, false},
    {"ZeroBetween", "价税合计（大写）壹仟零#圆整", 1005, true},
    {"ZeroBetweenNotAtTheTens", "价税合计（大写）壹仟零#圆整", 1050, false},
    {"TenOpensTheWords", "价税合计（大写）拾#元", 15, true},
    {"MoreMisreadThanRead", "价税合计（大写）例佰酬拾壹元", 881, false},
    {"MisreadWithoutItsUnit", "价税合计（大写）壹仟壹佰叁拾間整", 1130, false},
    {"UnitWithoutItsNumeral", "价税合计（大写）壹仟佰叁拾元", 1130, false},
    {"NoLabel", "例佰酬拾壹元陆角肆分", 881.64, false},
}), ::testing::PrintToStringParamName());

}  // namespace
