// Invoice number and issue date.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/finders.h"
#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

// The page width given to the finder. A number without a label counts only to the right of 0.55 of
// it, which is 1100 here.
constexpr double W = 2000;

struct NumberCase {
    const char* name;
    std::vector<L> lines;
    // Text and not a number: leading zeros and full-width digits are kept as printed. Empty means
    // that no number was found.
    std::string expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class InvoiceNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(InvoiceNumberTest, FirstStrategyThatYieldsDecides) {
    const auto lines = page(GetParam().lines);
    // The boxes go in twice, once joined into one text and once with their positions. The
    // positions are needed for a number that has no label and is accepted for where it stands.
    EXPECT_EQ(_find_invoice_no(_full_text(lines), lines, W), GetParam().expected);
}

const std::string N20 = "24312000000012345678";

// Behind "发票号码：" at least eight digits are needed and at most 30 are kept, so 35 sevens are cut to
// 30; "票据号码：" needs six. A labelled place that falls short is passed over and the search goes on.
// Without a label, a line of exactly 20 digits counts if it stands right of 1100 and above 400.
// Both limits are exclusive: x 1100 fails and 1100.5 passes, height 400 fails and 399.5 passes.
INSTANTIATE_TEST_SUITE_P(Cases, InvoiceNumberTest, ::testing::ValuesIn(std::vector<NumberCase>{
    {"Labelled", {{"发票号码：" + N20, 1500, 80}}, N20},
    {"LabelledCutAfter30", {{"发票号码：" + std::string(35, '7'), 1500, 80}}, std::string(30, '7')},
    {"LabelledEightDigitsIsEnough", {{"发票号码：12345678", 1500, 80}}, "12345678"},
    {"SevenDigitsPassedOverForReceiptNumber", {{"发票号码：1234567", 1500, 80}, {"票据号码：123456", 1500, 120}}, "123456"},
    {"ReceiptNumberNeedsSix", {{"票据号码：12345", 1500, 80}}, ""},
    {"LaterLabelledPlaceCounts", {{"发票号码：1234567 发票号码：87654321", 1500, 80}}, "87654321"},
    {"AsciiColonAndSpaceKeepZeros", {{"发票号码: 0012345678", 1500, 80}}, "0012345678"},
    {"IdeographicSpaceAfterColon", {{"发票号码：\u300012345678", 1500, 80}}, "12345678"},
    {"LabelAndDigitsInNextBox", {{"电子发票 发票号码：", 1400, 80}, {N20, 1700, 80}}, N20},
    {"SpaceBeforeColonIsNoLabel", {{"发票号码 ：" + N20, 600, 80}}, ""},
    {"FullWidthDigitsAsPrinted", {{"发票号码：１２３４５６７８９", 1500, 80}}, "１２３４５６７８９"},
    {"LabelledBeatsLoneLine", {{N20, 1500, 80}, {"发票号码：11112222", 1500, 120}}, "11112222"},
    {"LoneLine", {{N20, 1100.5, 150}}, N20},
    {"LoneLineAtExactly055W", {{N20, 1100, 150}}, ""},
    {"LoneLineAtCy400", {{N20, 1500, 400}}, ""},
    {"LoneLineJustAboveCy400", {{N20, 1500, 399.5}}, N20},
    {"LoneLineTrimmed", {{"\u3000 " + N20 + " ", 1500, 150}}, N20},
    {"LoneLineOf21Digits", {{N20 + "9", 1500, 150}}, ""},
    {"LoneLineOf19Digits", {{N20.substr(1), 1500, 150}}, ""},
    {"FirstQualifyingLoneLine", {{N20, 500, 100}, {"11111111111111111111", 1500, 100}, {"22222222222222222222", 1500, 120}}, "11111111111111111111"},
    {"Nothing", {{"增值税电子普通发票", 1000, 50}}, ""},
}), ::testing::PrintToStringParamName());

// Photos whose label was misread: its last character ("发票号号": found one character short), or
// past finding ("联票号", "号", "爱"), the number in the page's top right; the boxes simplified
// from photographed e-invoices of the layout bench.
INSTANTIATE_TEST_SUITE_P(MisreadLabels, InvoiceNumberTest, ::testing::ValuesIn(std::vector<NumberCase>{
    {"LastCharacterMisread", {{"发票号号：" + N20, 1500, 80}}, N20},
    {"TwoCharactersBeforeColonAtMost", {{"发票号号号号：" + N20, 1500, 80}}, ""},
    {"FirstCharacterMisreadPastFinding",
     {{"联票号：" + N20, 1700, 210}, {"电子发票（普通发票）", 1230, 220}, {"日期2026年04月18日", 1750, 240},
      {"合计", 300, 900}, {"开票人：张三", 300, 1200}},
     N20},
    {"OneCharacterLeftOnALargePhoto",
     {{"爱：" + N20, 2100, 411}, {"电子发票（普通发票）", 1417, 440}, {"#1：2023年01月04日", 2046, 488},
      {"合计", 600, 1800}, {"开票人：张三", 600, 2500}},
     N20},
    {"MisreadLabelBelowThePageTop",
     {{"电子发票（普通发票）", 1230, 220}, {"合计", 300, 900}, {"号：" + N20, 1700, 1000}, {"开票人：张三", 300, 1200}},
     ""},
    {"MisreadLabelOnTheLeft",
     {{"号：" + N20, 600, 210}, {"电子发票（普通发票）", 1230, 220}, {"开票人：张三", 300, 1200}}, ""},
    {"CheckCodeIsNoNumber",
     {{"校验码：" + N20, 1700, 210}, {"增值税普通发票", 1230, 220}, {"开票人：张三", 300, 1200}}, ""},
    {"LongerLabelIsNoMisreading",
     {{"开户行及账号：" + N20, 1700, 210}, {"电子发票（普通发票）", 1230, 220}, {"开票人：张三", 300, 1200}}, ""},
}), ::testing::PrintToStringParamName());

// Older paper VAT invoices print their number only as "No 12345678", beside a 20-digit check code.
INSTANTIATE_TEST_SUITE_P(PaperInvoices, InvoiceNumberTest, ::testing::ValuesIn(std::vector<NumberCase>{
    {"NoAndSpace", {{"No 12345678", 1500, 80}}, "12345678"},
    {"NoUpperCaseNoSpace", {{"NO12345678", 1500, 80}}, "12345678"},
    {"NumeroSign", {{"№　12345678", 1500, 80}}, "12345678"},
    {"NoFullWidthDigits", {{"No １２３４５６７８", 1500, 80}}, "１２３４５６７８"},
    {"NoInNextBox", {{"No", 1400, 80}, {"12345678", 1500, 80}}, "12345678"},
    {"NoBeatsLoneCheckCode", {{N20, 1500, 100}, {"No 12345678", 1500, 80}}, "12345678"},
    {"LabelledBeatsNo", {{"No 12345678", 1500, 80}, {"发票号码：87654321", 1500, 120}}, "87654321"},
    {"ReceiptLabelBeatsNo", {{"No 12345678", 1500, 80}, {"票据号码：654321", 1500, 120}}, "654321"},
    {"NoNineDigits", {{"No 123456789", 1500, 80}}, ""},
    {"NoSevenDigits", {{"No 1234567", 1500, 80}}, ""},
    {"NoLowerCase", {{"no 12345678", 1500, 80}}, ""},
    {"NoWithColonIsNot", {{"No：12345678", 1500, 80}}, ""},
    {"NoNineDigitsFallsToCheckCode", {{"No 123456789", 1500, 80}, {N20, 1500, 100}}, N20},
}), ::testing::PrintToStringParamName());

// The date finder works on the joined text alone, so these cases need no positions. The expected
// form is year-month-day with two-digit month and day, or empty.
struct DateCase {
    const char* name;
    std::string full_text;
    std::string expected;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class IssueDateTest : public ::testing::TestWithParam<DateCase> {};

// A date written with 年, 月 and 日 wins even behind a separated one. Otherwise the first separated
// date decides alone: in "2024-13-01 2024-01-05" the first is out of range, and the second is not
// tried.
TEST_P(IssueDateTest, WrittenFormElseFirstSeparatedForm) {
    EXPECT_EQ(_find_date(GetParam().full_text), GetParam().expected);
}

// The written form is not checked for range, so "2024年13月45日" becomes "2024-13-45", while the
// separated form is. The day takes two digits at most: "2024-1-123" ends at 12. A full-width year
// stays full-width, but month and day are converted, since they are padded to two digits. Where a
// separator is lost, there must be a date label, exactly eight digits and a day that exists:
// "202402-15" passes after the label, "202402-30" does not.
INSTANTIATE_TEST_SUITE_P(Cases, IssueDateTest, ::testing::ValuesIn(std::vector<DateCase>{
    {"Written", "开票日期：2024年05月06日", "2024-05-06"},
    {"WrittenSpacedOneDigit", "2024 年 5 月 6 日", "2024-05-06"},
    {"WrittenIdeographicSpace", "2024\u3000年\u30005\u3000月6日", "2024-05-06"},
    {"WrittenNoRangeTest", "2024年13月45日", "2024-13-45"},
    {"LastFourDigitsAreTheYear", "12024年5月6日", "2024-05-06"},
    {"FullWidthYearAsWritten", "２０２４年５月６日", "２０２４-05-06"},
    {"WrittenBeatsEarlierSeparated", "2023-01-01 开票日期：2024年5月6日", "2024-05-06"},
    {"Slashes", "2024/1/5", "2024-01-05"},
    {"MixedSeparators", "2024.01-05", "2024-01-05"},
    {"DayTakesTwoDigits", "2024-1-123", "2024-01-12"},
    {"FirstSeparatedOutOfRangeEnds", "2024-13-01 2024-01-05", ""},
    {"DayZeroOutOfRange", "2024-01-00", ""},
    {"BordersInRange", "2024-12-31", "2024-12-31"},
    {"FullWidthSeparated", "２０２４-１-５", "２０２４-01-05"},
    {"None", "开票日期：", ""},
    // A photo may lose a separator: after the date label the eight digits still name the day.
    {"LabelledSeparatorLostAfterYear", "交款人：王 开票日期：202402-15 项目编码", "2024-02-15"},
    {"LabelledSeparatorLostAfterMonth", "开票日期:2024-0215", "2024-02-15"},
    {"LabelledBothSeparatorsLost", "开票日期 20240215", "2024-02-15"},
    {"LabelledNoDayOfTheCalendar", "开票日期：202402-30", ""},
    {"LabelledMoreDigitsAreNoDate", "开票日期：202402-151", ""},
    {"UnlabelledSeparatorLostIsNoDate", "票据号码：202402-15", ""},
}), ::testing::PrintToStringParamName());

// Only a code of ten or twelve digits is expected back, as text, so that a leading zero survives.
struct CodeCase {
    const char* name;
    std::string full_text;
    std::string expected;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class InvoiceCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(InvoiceCodeTest, TenOrTwelveDigitsAfterTheLabelAsRead) {
    EXPECT_EQ(_find_invoice_code(GetParam().full_text), GetParam().expected);
}

// A label spelled exactly is preferred over a misread one standing earlier, which is why
// 2222222222 wins over 1111111111. A misread or shortened label is still accepted when no exact
// one serves. "发票号码" and "票据代码" resemble it closely but name other things and must give nothing. A
// code of the wrong length does not end the search; the next label is tried.
INSTANTIATE_TEST_SUITE_P(Cases, InvoiceCodeTest, ::testing::ValuesIn(std::vector<CodeCase>{
    {"LabelInItsOwnBox", "发票代码： 011002300111 发票号码： 12345678", "011002300111"},
    {"LabelMisread", "发栗代码：011002300111", "011002300111"},
    {"LabelLostACharacter", "发代码：3100204130", "3100204130"},
    {"NumberLabelIsNoCodeLabel", "发票号码：0123456789", ""},
    {"ReceiptCodeIsNoInvoiceCode", "票据代码：3301012400", ""},
    {"WrongLengthTriesTheNextLabel", "发票代码：0110023 发票代码：011002300111", "011002300111"},
    {"ExactLabelFirst", "发栗代码：1111111111 发票代码：2222222222", "2222222222"},
}), ::testing::PrintToStringParamName());

// Given as boxes and not as joined text, because the value may stand in a box beside its label.
struct CheckCodeCase {
    const char* name;
    std::vector<L> lines;
    std::string expected;
};

void PrintTo(const CheckCodeCase& c, std::ostream* os) { *os << c.name; }

class CheckCodeTest : public ::testing::TestWithParam<CheckCodeCase> {};

TEST_P(CheckCodeTest, TwentyDigitsAfterTheLabel) {
    EXPECT_EQ(_find_check_code(page(GetParam().lines)), GetParam().expected);
}

// The same digits appear in the first case as four groups of five, so the finder has to drop the
// spaces before it counts.
const std::string C20 = "61847203958816452037";

// The count is exact: 19 digits and 21 digits both give nothing, and no 20 are cut out of the
// longer run. The digits must come directly after the label, so "编号" in between spoils the value.
// A label with nothing behind it does not stop the search, and the later one is used.
INSTANTIATE_TEST_SUITE_P(Cases, CheckCodeTest, ::testing::ValuesIn(std::vector<CheckCodeCase>{
    {"GroupsOfFiveInTheBoxBeside", {{"校 验 码：", 1450, 200}, {"61847 20395 88164 52037", 1650, 200}}, C20},
    {"OneRunInTheSameBox", {{"校验码：" + C20, 1450, 200}}, C20},
    {"LabelMisread", {{"校验玛：", 1450, 200}, {C20, 1650, 200}}, C20},
    {"NineteenDigitsAreNone", {{"校验码：" + C20.substr(1), 1450, 200}}, ""},
    {"TwentyOneDigitsAreNone", {{"校验码：" + C20 + "1", 1450, 200}}, ""},
    {"ReceiptsShortCodeIsNone", {{"校验码：a3f9c2", 1300, 200}}, ""},
    {"DigitsMustLeadTheValue", {{"校验码：编号" + C20, 1450, 200}}, ""},
    {"InvoiceNumberIsNoCheckCode", {{"发票号码：24312000000012345678", 1450, 80}}, ""},
    {"LaterLabelCounts", {{"校验码：", 1450, 150}, {"校验码：" + C20, 1450, 200}}, C20},
}), ::testing::PrintToStringParamName());

}  // namespace
