// How a list page is told from an invoice, and how its code and sums are read.

#include "parser/goods_list.h"

#include <gtest/gtest.h>

#include "parser/finders.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavel::parser {
namespace {

struct KindCase {
    std::string name;
    std::vector<TextLine> lines;
    bool goods_list;
};

class GoodsListKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(GoodsListKind, TitleMakesTheListNotThePointer) {
    EXPECT_EQ(_is_goods_list(GetParam().lines), GetParam().goods_list);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, GoodsListKind,
    ::testing::Values(KindCase{"e_invoice_list", {{800, 60, "销货清单"}, {300, 400, "*五金*扳手"}}, true},
                      KindCase{"vat_list", {{800, 60, "销售货物或者提供应税劳务清单"}}, true},
                      KindCase{"invoice_pointing_to_its_list", {{800, 60, "电子发票（普通发票）"}, {300, 400, "（详见销货清单）"}},
                               false},
                      KindCase{"plain_invoice", {{800, 60, "电子发票（普通发票）"}, {300, 400, "*五金*扳手"}}, false}),
    [](const auto& info) { return info.param.name; });

struct CodeCase {
    std::string name;
    std::string text;
    std::string code;
};

class InvoiceCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(InvoiceCode, ReadsTenOrTwelveDigitsAfterTheLabel) {
    EXPECT_EQ(_find_invoice_code(GetParam().text), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InvoiceCode,
    ::testing::Values(CodeCase{"full_width_colon", "发票代码：011002300111\n发票号码：12345678", "011002300111"},
                      CodeCase{"ascii_colon_and_space", "发票代码: 3100204130\n", "3100204130"},
                      CodeCase{"no_label", "发票号码：24312000000012345678", ""},
                      CodeCase{"wrong_length", "发票代码：0110023", ""}),
    [](const auto& info) { return info.param.name; });

TEST(ListSums, AmountsAreTakenInTheAmountColumn) {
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
    const std::vector<TextLine> lines = {{300, 200, "小计"}, {900, 200, "3"}, {1100, 200, "¥88.50"}};
    const ListSums sums = _find_list_sums(lines);
    EXPECT_EQ(sums.subtotal, 88.5);
    EXPECT_EQ(sums.total, std::nullopt);
}

TEST(ListSums, MarkedPageKeepsItsSumsAndWaitsForItsInvoice) {
    InvoiceRecord record;
    record.invoice_no = "123";
    record.total = 88.5;
    _mark_goods_list(record, {{300, 60, "销货清单"}, {300, 200, "小计"}, {1100, 200, "¥88.50"}});
    EXPECT_EQ(record.kind, PageKind::goods_list);
    EXPECT_EQ(record.figures.sum_row_amount, 88.5);
    EXPECT_EQ(record.total, std::nullopt) << "a list has no grand total of its own";
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(record.reason, "销货清单：未找到对应发票");
    EXPECT_EQ(record.invoice_no, "123");
}

}  // namespace
}  // namespace tessavel::parser
