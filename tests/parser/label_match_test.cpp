// The one rule by which labels are read whatever the recogniser made of a few characters.

#include "parser/label_match.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

TEST(MisreadingsAllowed, NoneUpToTwoCharactersThenOneInFour) {
    // The share is rounded down, so 7 characters allow 7 / 4 = 1 and 8 allow 2. Three characters
    // are the exception: 3 / 4 would give 0, but one is allowed.
    const std::vector<std::pair<std::size_t, std::size_t>> rows = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {7, 1},
                                                                   {8, 2}, {11, 2}, {12, 3}, {15, 3}};
    // The streamed count tells which row of the table failed.
    for (const auto& [chars, allowed] : rows) EXPECT_EQ(misreadings_allowed(chars), allowed) << chars;
}

struct LabelCase {
    const char* name;
    std::string text;
    std::string label;
    // At most two: the test body has a call for none, one and two, and a third would not be passed
    // on.
    std::vector<std::string_view> rivals;
    std::vector<std::string> read;  ///< the text of each place read, best first
    // Runs parallel to read: entry i counts the misread characters of place i.
    std::vector<std::size_t> misread;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class FindLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(FindLabelTest, ReadsThePlacesBestFirst) {
    const LabelCase& c = GetParam();
    std::vector<LabelAt> at;
    // The rivals are passed as a braced list, whose length is fixed where it is written, so each
    // count gets its own call.
    if (c.rivals.empty()) at = find_label(c.text, c.label);
    else if (c.rivals.size() == 1) at = find_label(c.text, c.label, {c.rivals[0]});
    else at = find_label(c.text, c.label, {c.rivals[0], c.rivals[1]});
    std::vector<std::string> read;
    std::vector<std::size_t> misread;
    for (const LabelAt& a : at) {
        // begin and end are byte offsets into the text as it was given, end exclusive. A place
        // therefore comes back with its own spaces and half-width signs, as "校 验 码" does for the
        // label "校验码".
        read.push_back(c.text.substr(a.begin, a.end - a.begin));
        misread.push_back(a.misread);
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(misread, c.misread);
}

// The allowance follows the label's length: "发票代码" has four characters and allows one misreading,
// so "发栗代玛" with two is refused, while "统一社会信用代码" has eight and allows two. "金额" has two and
// allows none, yet "全额" is found because that confusion is a measured one.
INSTANTIATE_TEST_SUITE_P(Cases, FindLabelTest, ::testing::ValuesIn(std::vector<LabelCase>{
    {"Exact", "发票代码：011002300111", "发票代码", {}, {"发票代码"}, {0}},
    {"OneCharacterMisread", "发栗代码：011002300111", "发票代码", {}, {"发栗代码"}, {1}},
    {"OneCharacterLost", "发代码：011002300111", "发票代码", {}, {"发代码"}, {1}},
    {"OneCharacterDoubled", "发票票代码：", "发票代码", {}, {"发票票代码"}, {1}},
    {"TwoMisreadInFourIsNone", "发栗代玛：", "发票代码", {}, {}, {}},
    {"TwoMisreadInEightAllowed", "快一社会价用代码/", "统一社会信用代码", {}, {"快一社会价用代码"}, {2}},
    {"ThreeMisreadInEightIsNone", "快一社会价用代玛/", "统一社会信用代码", {}, {}, {}},
    {"TwoCharactersExactOnly", "税率 税颔 税额", "税额", {}, {"税额"}, {0}},
    {"TwoCharactersOneMisreadIsNone", "税颔", "税额", {}, {}, {}},
    {"LetterSpacedWithinOneText", "校 验 码：61847", "校验码", {}, {"校 验 码"}, {0}},
    {"IdeographicSpaces", "校\u3000验\u3000码", "校验码", {}, {"校\u3000验\u3000码"}, {0}},
    {"HalfWidthParenthesesAreFullWidth", "电子发票(普通发票)", "电子发票（普通发票）", {}, {"电子发票(普通发票)"}, {0}},
    {"HalfWidthColon", "校验码:1", "校验码：", {}, {"校验码:"}, {0}},
    {"EveryPlaceBestFirstThenLeftToRight", "发栗代码 发票代码 发栗代码", "发票代码", {},
     {"发票代码", "发栗代码", "发栗代码"}, {0, 1, 1}},
    // "发票代" with its last character lost reads as well as "发票代0" with it misread: the
    // shorter place keeps the value's first digit.
    {"OfEquallyGoodPlacesTheShortest", "发票代011002300111", "发票代码", {}, {"发票代"}, {1}},
    {"RivalReadExactlyIsNotThisLabel", "发票号码：12345678 发票代码：0110", "发票代码", {"发票号码"}, {"发票代码"}, {0}},
    {"RivalReadExactlyAloneGivesNothing", "发票号码：0123456789", "发票代码", {"发票号码", "票据代码"}, {}, {}},
    {"WithoutRivalsTheNearReadingCounts", "发票号码：0123456789", "发票代码", {}, {"发票号码"}, {1}},
    {"EmptyText", "", "发票代码", {}, {}, {}},
    // The recogniser is measured to read "金" as "全" and "识" as "职" (parser/confusion_table.inc).
    {"TwoCharactersMeasuredConfusionFound", "全额", "金额", {}, {"全额"}, {1}},
    {"TwoCharactersBothMisreadIsNone", "全颔", "金额", {}, {}, {}},
    {"MeasuredAndUnlikelyMisreadingInSixIsNone", "纳税人职别亏", "纳税人识别号", {}, {}, {}},
    {"LabelWithColonReadWhereTheColonIs", "名桥：某公司 项目名称", "名称：", {}, {"名桥："}, {1}},
    {"LabelWithColonNotReadWithoutIt", "项目名称 货物名称", "名称：", {}, {}, {}},
    // "票据号码" read in "发票号码" as "票号码" with "据" lost: the rival read exactly there wins.
    {"RivalReadBetterAroundThePlace", "发票号码：0012", "票据号码", {"发票号码"}, {}, {}},
}), ::testing::PrintToStringParamName());

struct ValueCase {
    const char* name;
    // The first line must hold the label; the others are boxes that may or may not stand beside
    // it.
    std::vector<L> lines;
    std::string label;
    std::string value;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueAfterLabelTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueAfterLabelTest, RestOfTheBoxElseTheBoxBeside) {
    const auto lines = page(GetParam().lines);
    const std::vector<LabelAt> at = find_label(lines[0].text, GetParam().label);
    // Stops the test here, since front() of an empty list is undefined.
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(value_after_label(lines, 0, at.front()), GetParam().value);
}

// A box 5 lower than the label still counts as beside it, one 12 lower does not, and of two on the
// right the one at 1600 wins over 1900 although it is listed later. A colon six characters past
// the label is still taken as the label's; one behind the nine characters of "甲乙丙丁戊己庚辛壬" belongs
// to the value.
INSTANTIATE_TEST_SUITE_P(Cases, ValueAfterLabelTest, ::testing::ValuesIn(std::vector<ValueCase>{
    {"SameBox", {{"校验码：61847 20395", 1400, 200}}, "校验码", "61847 20395"},
    {"AsciiColonAndSpaces", {{"校验码:  a1 ", 1400, 200}}, "校验码", "a1"},
    {"BoxBeside", {{"校验码：", 1400, 200}, {"61847", 1600, 205}}, "校验码", "61847"},
    {"NearestBoxBeside", {{"校验码：", 1400, 200}, {"远", 1900, 200}, {"近", 1600, 200}}, "校验码", "近"},
    {"BoxOnTheLeftIsNotBeside", {{"校验码：", 1400, 200}, {"61847", 1200, 200}}, "校验码", ""},
    {"BoxOfTheNextRowIsNotBeside", {{"校验码：", 1400, 200}, {"61847", 1600, 212}}, "校验码", ""},
    {"ColonAfterAMisreadSecondLabel", {{"统一社会信用代码/前税人U号：9111", 400, 200}}, "统一社会信用代码", "9111"},
    {"ColonFarAfterTheLabelIsPartOfTheValue", {{"校验码 甲乙丙丁戊己庚辛壬：1", 400, 200}}, "校验码",
     "甲乙丙丁戊己庚辛壬：1"},
}), ::testing::PrintToStringParamName());

}  // namespace
