// Pages whose amounts no invoice has (long digit runs misread as amounts) are not recognised,
// so that their sums can never overflow and cost the user the workbook of every other page.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "checks/check_records.h"
#include "excel_out/export_excel.h"
#include "parser/invoice_record.h"
#include "tests/support/temp_folder.h"
#include "tests/support/page_engine.h"

namespace tt = tessavel::testing;
using tessavel::parser::InvoiceRecord;

namespace {

// An e-invoice page with two items; the amounts and the total as given.
std::string _page(const std::string& first, const std::string& second, const std::string& total) {
    return "1500 80 发票号码：24312000000012345678\n1500 120 开票日期：2024年05月06日\n"
           "200 420 项目名称\n1100 420 金额\n200 470 *信息技术服务*咨询费\n1100 470 " + first +
           "\n200 520 *办公用品*签字笔\n1100 520 " + second + "\n200 600 合计\n1300 650 （小写）¥" + total + "\n";
}

InvoiceRecord _read(const std::string& page, const std::string& file) {
    tt::PageEngine engine(page);
    return tessavel::parser::parse_page(engine, {file, {}});
}

struct AmountCase {
    const char* name;
    std::string first, second, total;
    const char* reason;
};

void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }

class AbsurdAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AbsurdAmounts, LeaveThePageUnrecognisedAndTheWorkbookWritten) {
    const AmountCase& c = GetParam();
    const InvoiceRecord odd = _read(_page(c.first, c.second, c.total), "odd.jpg");
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.reason, c.reason);

    const InvoiceRecord normal = _read(_page("1000.00", "60.00", "1,060.00"), "normal.jpg");
    ASSERT_TRUE(normal.ok) << normal.reason;
    std::vector<InvoiceRecord> recognised{normal, normal};
    if (odd.ok) recognised.push_back(odd);
    tt::TempFolder folder;
    const auto info = tessavel::excel_out::export_excel(
        recognised, tessavel::checks::check_records(recognised, {2024, 6, 1}), folder.path() / "Tessavel.xlsx");
    EXPECT_EQ(info.tickets, 2);
    EXPECT_DOUBLE_EQ(info.total, 2120.0);
}

// 308 nines are some 1e308, a finite double; two of them sum to infinity.
INSTANTIATE_TEST_SUITE_P(
    Pages, AbsurdAmounts,
    ::testing::Values(AmountCase{"items_whose_sum_overflows", std::string(308, '9'), std::string(308, '9'),
                                 "1,060.00", "未识别出明细项目"},
                      AmountCase{"total_of_308_digits", "1000.00", "60.00", std::string(308, '9'), "未识别出价税合计"},
                      AmountCase{"item_of_16_digits", "1000.00", "1234567890123456", "1,060.00", "未识别出明细项目"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbsurdAmounts, LargestRealAmountsStillCount) {
    const InvoiceRecord r = _read(_page("9,999,999,999.99", "60.00", "10,000,000,059.99"), "large.jpg");
    EXPECT_TRUE(r.ok) << r.reason;
}

}  // namespace
