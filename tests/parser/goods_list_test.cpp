// How a list page is told from an invoice, and how its code and sums are read.

#include "parser/goods_list.h"

#include <gtest/gtest.h>

#include "parser/finders.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavel::parser {
namespace {

// The name is returned by the lambda at the end of the instantiation and becomes part of the
// test's name, so it must be unique and made of letters, digits and underscores.
struct KindCase {
    std::string name;
    std::vector<TextLine> lines;
    bool goods_list;
};

class GoodsListKind : public ::testing::TestWithParam<KindCase> {};

// Finding the words "销货清单" is not enough, because an invoice may carry them in a note such as
// "（详见销货清单）" that refers to its list. Such a page must stay an invoice, with or without the
// brackets.
TEST_P(GoodsListKind, TitleMakesTheListNotThePointer) {
    EXPECT_EQ(_is_goods_list(GetParam().lines), GetParam().goods_list);
}

// The long national title is accepted with its pause mark lost or misread, and with two wrong
// characters ("着" for "者", "芳" for "务"). The name heading of a VAT invoice shares many of its
// words and must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Pages, GoodsListKind,
    ::testing::Values(KindCase{"e_invoice_list", {{800, 60, "销货清单"}, {300, 400, "*五金*扳手"}}, true},
                      KindCase{"vat_list", {{800, 60, "销售货物或者提供应税劳务清单"}}, true},
                      KindCase{"invoice_pointing_to_its_list", {{800, 60, "电子发票（普通发票）"}, {300, 400, "（详见销货清单）"}},
                               false},
                      KindCase{"plain_invoice", {{800, 60, "电子发票（普通发票）"}, {300, 400, "*五金*扳手"}}, false},
                      KindCase{"national_list", {{800, 60, "销售货物或者提供应税劳务、服务清单"}}, true},
                      KindCase{"national_list_pause_read_as_dot", {{800, 60, "销售货物或者提供应税劳务丶服务清单"}}, true},
                      KindCase{"national_list_pause_lost", {{800, 60, "销售货物或者提供应税劳务服务清单"}}, true},
                      KindCase{"national_list_two_misread", {{800, 60, "销售货物或着提供应税劳芳、服务清单"}}, true},
                      KindCase{"national_list_letter_spaced",
                               [] {
                                   // The title with one box for each character, which is
                                   // recognised only if the boxes of a row are joined first. The
                                   // lambda is called on the spot, so the case holds the finished
                                   // vector.
                                   std::vector<TextLine> boxes;
                                   double x = 500;
                                   // The elements of a braced list are evaluated from left to
                                   // right, so x has already grown when the height is chosen. The
                                   // first box stands at 540, and from the eighth, at 820, the row
                                   // sits 3 lower, like a slightly sloping line.
                                   for (const char* c : {"销", "售", "货", "物", "或", "者", "提", "供", "应", "税",
                                                         "劳", "务", "丶", "服", "务", "清", "单"})
                                       boxes.push_back({x += 40, 60 + (x > 800 ? 3 : 0), c});
                                   return boxes;
                               }(),
                               true},
                      KindCase{"vat_invoice_name_heading",
                               {{800, 60, "增值税普通发票"}, {300, 400, "货物或应税劳务、服务名称"}},
                               false},
                      KindCase{"pointer_without_brackets", {{800, 60, "增值税普通发票"}, {300, 400, "详见销货清单"}}, false}),
    [](const auto& info) { return info.param.name; });

// The code is kept as text because it may begin with zero, as 011002300111 does. An empty string
// means that none was found.
struct CodeCase {
    std::string name;
    std::string text;
    std::string code;
};

class InvoiceCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(InvoiceCode, ReadsTenOrTwelveDigitsAfterTheLabel) {
    EXPECT_EQ(_find_invoice_code(GetParam().text), GetParam().code);
}

// Seven digits after the right label give nothing rather than a partial code, and twenty digits
// after the label of the invoice number are not taken for a code.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvoiceCode,
    ::testing::Values(CodeCase{"full_width_colon", "发票代码：011002300111\n发票号码：12345678", "011002300111"},
                      CodeCase{"ascii_colon_and_space", "发票代码: 3100204130\n", "3100204130"},
                      CodeCase{"no_label", "发票号码：24312000000012345678", ""},
                      CodeCase{"wrong_length", "发票代码：0110023", ""}),
    [](const auto& info) { return info.param.name; });

struct ListNumberCase {
    std::string name;
    std::vector<TextLine> lines;
    std::string number;
};

class ListInvoiceNumber : public ::testing::TestWithParam<ListNumberCase> {};

// The number is accepted only behind an invoice code on the same row. "号码：" alone is too general a
// label, so a page without the code yields an empty string.
TEST_P(ListInvoiceNumber, ReadsTheNumberAfterTheCode) {
    EXPECT_EQ(_find_list_invoice_no(GetParam().lines), GetParam().number);
}

// Boxes at heights 199 to 203 count as one row and are read from left to right, while a number 60
// lower is on another row and is not used. The number needs its eight digits: "8765432" is
// refused, and "00123456" keeps its zeros.
INSTANTIATE_TEST_SUITE_P(
    Pages, ListInvoiceNumber,
    ::testing::Values(
        ListNumberCase{"one_box", {{600, 200, "所属增值税电子普通发票代码：011001900111　号码：12345678"}}, "12345678"},
        ListNumberCase{"boxes_of_a_row",
                       {{300, 200, "所属增值税电子普通发票代码："}, {700, 203, "011001900111"}, {900, 199, "号码："},
                        {1050, 201, "12345678"}},
                       "12345678"},
        ListNumberCase{"special_invoice_ten_digit_code", {{600, 200, "所属增值税专用发票代码:3100204130 号码:00123456"}},
                       "00123456"},
        ListNumberCase{"code_label_misread", {{600, 200, "所属增值税普通发栗代码：011001900111 号码：87654321"}}, "87654321"},
        ListNumberCase{"number_on_another_row", {{600, 200, "所属增值税普通发票代码：011001900111"}, {600, 260, "号码：87654321"}},
                       ""},
        ListNumberCase{"no_code", {{600, 200, "号码：87654321"}}, ""},
        ListNumberCase{"number_too_short", {{600, 200, "发票代码：011001900111 号码：8765432"}}, ""}),
    [](const auto& info) { return info.param.name; });

// The national list's table as OCR gives it: its 序号 column, the older name heading, sums
// below the lines.
TEST(NationalListTable, LinesKeepTheirNumbersAndColumns) {
    // The figures do not stand exactly under their headings: the quantity heading is at 920 and
    // its values are at 960. Each box therefore has to be matched to a column by position, not by
    // equal x. The second line has no model box, which must not shift its other values.
    const std::vector<TextLine> lines = {
        {90, 400, "序号"},       {380, 400, "货物（劳务）名称"}, {650, 400, "规格型号"}, {800, 400, "单位"},
        {920, 400, "数量"},      {1070, 400, "单价"},            {1240, 400, "金额"},     {1380, 400, "税率"},
        {1510, 400, "税额"},     {90, 450, "23"},                {300, 450, "*文具*签字笔"}, {640, 450, "0.5mm"},
        {800, 450, "支"},        {960, 450, "12"},               {1110, 450, "3.00"},     {1270, 450, "36.00"},
        {1380, 450, "13%"},      {1550, 450, "4.68"},            {90, 507, "24"},         {320, 507, "*纸制品*复印纸"},
        {800, 507, "箱"},        {960, 507, "2"},                {1110, 507, "150.00"},   {1270, 507, "300.00"},
        {1380, 507, "13%"},      {1550, 507, "39.00"},           {200, 560, "小计"},      {1270, 560, "¥336.00"},
        {1550, 560, "¥43.68"},
    };
    const ItemTable table = _read_item_table(lines);
    ASSERT_EQ(table.items.size(), 2u);
    // The numbers start at 23, so the sequence number must come from the page and cannot be a
    // count of the lines read.
    EXPECT_EQ(table.items[0].seq, 23);
    EXPECT_EQ(table.items[0].name, "*文具*签字笔");
    EXPECT_EQ(table.items[0].model, "0.5mm");
    // The quantity stays text as read, while amount and unit price are converted to numbers.
    EXPECT_EQ(table.items[0].qty, "12");
    EXPECT_EQ(table.items[0].amount, 36);
    EXPECT_EQ(table.items[1].seq, 24);
    EXPECT_EQ(table.items[1].unit, "箱");
    EXPECT_EQ(table.items[1].unit_price, 150);
    // Read from the row of "小计" with its ¥ removed; it equals the two lines, 36 + 300.
    EXPECT_EQ(table.sum_amount, 336);
}

// A photo's slope leaves the sums a little above their word; printed without ¥ they are still
// no line of the list.
TEST(NationalListTable, SumsWithoutYenAboveTheirWordAreNoLine) {
    const std::vector<TextLine> lines = {
        {90, 400, "序号"},      {380, 400, "项目名称"}, {920, 400, "数量"},      {1240, 400, "金额"},
        {1510, 400, "税额"},    {90, 450, "1"},         {300, 450, "*文具*签字笔"}, {960, 450, "12"},
        {1270, 450, "36.00"},   {1550, 450, "4.68"},    {200, 560, "小计"},      {1270, 551, "36.00"},
        {1550, 551, "4.68"},
    };
    const ItemTable table = _read_item_table(lines);
    // The figures at 551 stand 9 above "小计" at 560. Taken as a row of their own they would make a
    // second item of 36.00; joined with the word they become the sum checked below.
    ASSERT_EQ(table.items.size(), 1u);
    EXPECT_EQ(table.items[0].seq, 1);
    EXPECT_EQ(table.sum_amount, 36);
}

// A photo's line whose figures were lost keeps its number and its place, and gives the line
// above it no second name.
TEST(NationalListTable, NumberedLineWithoutItsAmountStaysALine) {
    const std::vector<TextLine> lines = {
        {90, 400, "序号"},   {380, 400, "项目名称"},      {920, 400, "数量"},        {1240, 400, "金额"},
        {90, 450, "7"},      {300, 450, "*文具*签字笔"}, {960, 450, "12"},          {1270, 450, "36.00"},
        {90, 507, "8"},      {320, 507, "*纸制品*复印纸"}, {90, 564, "9"},           {300, 564, "*文具*胶带"},
        {960, 564, "3"},     {1270, 564, "9.00"},        {200, 620, "小计"},        {1270, 620, "¥45.00"},
    };
    const ItemTable table = _read_item_table(lines);
    ASSERT_EQ(table.items.size(), 3u);
    EXPECT_EQ(table.items[0].name, "*文具*签字笔");
    EXPECT_EQ(table.items[1].name, "*纸制品*复印纸");
    EXPECT_EQ(table.items[1].seq, 8);
    // An amount that was not found is held as 0, not as an absent value.
    EXPECT_EQ(table.items[1].amount, 0);
    EXPECT_EQ(table.items[2].seq, 9);
}

// "9%" read "90%": the line's amount and tax bear out the rate read on the other lines.
TEST(NationalListTable, RateItsLineContradictsGivesWayToTheOneItBearsOut) {
    const std::vector<TextLine> lines = {
        {90, 400, "序号"},    {380, 400, "项目名称"},      {1240, 400, "金额"},      {1380, 400, "税率"},
        {1510, 400, "税额"},  {90, 450, "1"},              {300, 450, "*文具*签字笔"}, {1270, 450, "36.00"},
        {1380, 450, "9%"},    {1550, 450, "3.24"},         {90, 507, "2"},           {320, 507, "*纸制品*复印纸"},
        {1270, 507, "300.00"}, {1380, 507, "90%"},         {1550, 507, "27.00"},     {90, 564, "3"},
        {300, 564, "*文具*胶带"}, {1270, 564, "10.00"},    {1380, 564, "90%"},       {1550, 564, "3.00"},
        {200, 620, "小计"},   {1270, 620, "¥346.00"},
    };
    const ItemTable table = _read_item_table(lines);
    ASSERT_EQ(table.items.size(), 3u);
    // Rates are fractions, so "9%" is 0.09. This line bears its own rate out, 36.00 at 9 % being
    // 3.24, and so offers 0.09 as a candidate for the others.
    EXPECT_EQ(table.items[0].rate, 0.09);
    EXPECT_EQ(table.items[1].rate, 0.09) << "300.00 at 9 % is 27.00";
    // Neither rate fits here: 10.00 gives 9.00 at 90 % and 0.90 at 9 %, but the tax reads 3.00.
    // The rate is then left as it was read.
    EXPECT_EQ(table.items[2].rate, 0.9) << "no rate read on the table bears out 3.00 on 10.00";
}

TEST(NationalListTable, MarkedListTakesTheNumberItsCodeNames) {
    InvoiceRecord record;
    // The record starts with the twelve-digit code in the place of the number. Marking the page
    // replaces it with the number printed after that same code.
    record.invoice_no = "011001900111";
    const std::vector<TextLine> lines = {{800, 60, "销售货物或者提供应税劳务、服务清单"},
                                         {600, 200, "所属增值税电子普通发票代码：011001900111 号码：12345678"}};
    _mark_goods_list(record, lines);
    EXPECT_EQ(record.invoice_no, "12345678");
}

TEST(ListSums, AmountsAreTakenInTheAmountColumn) {
    // The tax column stands to the right of the amount, so taking the rightmost figure would give
    // 15.60 and 145.60. The heading at 1100 decides instead. The row words are letter-spaced and
    // must still be recognised.
    const std::vector<TextLine> lines = {
        {300, 100, "项目名称"}, {1100, 100, "金额"}, {1500, 100, "税额"},
        {300, 150, "*五金*扳手"}, {1100, 150, "120.00"}, {1500, 150, "15.60"},
        {300, 200, "小　　计"}, {1100, 200, "¥120.00"}, {1500, 200, "¥15.60"},
        {300, 250, "总　　计"}, {1100, 250, "¥1,120.00"}, {1500, 250, "¥145.60"},
    };
    const ListSums sums = _find_list_sums(lines);
    EXPECT_EQ(sums.subtotal, 120);
    EXPECT_EQ(sums.total, 1120);
}

TEST(ListSums, WithoutAnAmountHeadingTheRightmostFigureOfTheRow) {
    // The 3 at 900 could be a count; with no heading to tell, the figure furthest right, 88.50, is
    // taken. A row that is not on the page leaves its sum absent, not zero.
    const std::vector<TextLine> lines = {{300, 200, "小计"}, {900, 200, "3"}, {1100, 200, "¥88.50"}};
    const ListSums sums = _find_list_sums(lines);
    EXPECT_EQ(sums.subtotal, 88.5);
    EXPECT_EQ(sums.total, std::nullopt);
}

TEST(ListSums, MarkedPageKeepsItsSumsAndWaitsForItsInvoice) {
    InvoiceRecord record;
    record.invoice_no = "123";
    record.total = 88.5;
    // This page names no invoice code, so the number already in the record, 123, is kept. The
    // figure of the "小计" row goes to sum_row_amount, and the total set above is cleared.
    _mark_goods_list(record, {{300, 60, "销货清单"}, {300, 200, "小计"}, {1100, 200, "¥88.50"}});
    EXPECT_EQ(record.kind, PageKind::goods_list);
    EXPECT_EQ(record.figures.sum_row_amount, 88.5);
    EXPECT_EQ(record.total, std::nullopt) << "a list has no grand total of its own";
    // Marking alone never makes the record ok: it carries a reason saying that its invoice has not
    // been found.
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(record.reason, "销货清单：未找到对应发票");
    EXPECT_EQ(record.invoice_no, "123");
}

}  // namespace
}  // namespace tessavel::parser
