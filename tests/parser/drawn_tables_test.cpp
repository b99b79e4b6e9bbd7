// The real engine and the rules on pages drawn in the test with the layouts the sample forms do
// not print: a model longer than its item's name, two tables side by side under one heading row,
// a payee known only by its seal with a signature line beside its label.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "tests/support/drawn_page.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using tessavel::testing::PageText;

const std::vector<PageText> LONG_MODEL = {
    {1350, 80, "发票号码：24312000000088880001"}, {1350, 125, "开票日期：2024年06月03日"},
    {400, 220, "名称：甲公司"},                     {1200, 220, "名称：乙公司"},
    {170, 330, "项目名称"},   {560, 330, "规格型号"}, {790, 330, "单位"}, {900, 330, "数量"},
    {1040, 330, "单价"},     {1220, 330, "金额"},     {1390, 330, "税率"}, {1560, 330, "税额"},
    {170, 390, "*日用品*水杯"}, {560, 390, "不锈钢真空保温加厚款"}, {790, 390, "个"}, {910, 390, "2"},
    {1050, 390, "60.00"},     {1230, 390, "120.00"},  {1390, 390, "13%"}, {1570, 390, "15.60"},
    {170, 520, "合计"},        {1230, 520, "¥120.00"}, {1570, 520, "¥15.60"},
    {260, 600, "价税合计（大写）"}, {700, 600, "壹佰叁拾伍圆陆角"}, {1300, 600, "（小写）¥135.60"},
};

const std::vector<PageText> TWO_TABLES = {
    {800, 60, "医疗门诊收费票据（电子）"}, {1350, 130, "票据号码：0012345999"}, {1350, 175, "开票日期：2024-03-15"},
    {300, 175, "交款人：张三"},
    {200, 280, "项目名称"}, {600, 280, "金额（元）"}, {1000, 280, "项目名称"}, {1400, 280, "金额（元）"},
    {200, 340, "挂号费"},   {620, 340, "5.00"},      {1000, 340, "诊疗费"},   {1420, 340, "20.00"},
    {200, 400, "西药费"},   {620, 400, "128.50"},    {1000, 400, "检查费"},   {1420, 400, "150.00"},
    {200, 500, "合计"},     {1420, 500, "¥303.50"},
    {400, 580, "金额合计（大写）叁佰零叁元伍角"}, {1300, 580, "（小写）¥303.50"},
    {250, 700, "收款单位（章）："}, {900, 700, "复核人：周敏"}, {1400, 700, "收款人：李娜"},
};

class DrawnTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new std::filesystem::path(tessavel::testing::unique_temp_path("tessavel_drawn_tables"));
        std::filesystem::create_directories(*folder_);
        engine_ = ocr::create_engine().release();
    }
    static void TearDownTestSuite() {
        delete engine_;
        std::filesystem::remove_all(*folder_);
        delete folder_;
    }

    static parser::InvoiceRecord read(const std::string& stem, const std::vector<PageText>& texts) {
        const std::filesystem::path page = *folder_ / (stem + ".png");
        tessavel::testing::draw_page(page, texts);
        return parser::parse_image(*engine_, page);
    }

    static inline std::filesystem::path* folder_ = nullptr;
    static inline ocr::OcrEngine* engine_ = nullptr;
};

TEST_F(DrawnTablesTest, AModelLongerThanTheNameStaysTheModel) {
    const parser::InvoiceRecord r = read("long_model", LONG_MODEL);
    ASSERT_EQ(r.items.size(), 1u) << r.reason;
    EXPECT_EQ(r.items[0].name, "*日用品*水杯");
    EXPECT_EQ(r.items[0].model, "不锈钢真空保温加厚款");
    EXPECT_EQ(r.items[0].qty, "2");
    EXPECT_EQ(r.items[0].amount, 120);
}

TEST_F(DrawnTablesTest, TwoTablesSideBySideAreReadLeftThenRight) {
    const parser::InvoiceRecord r = read("two_tables", TWO_TABLES);
    EXPECT_EQ(r.reason, "");
    std::vector<std::pair<std::string, double>> items;
    for (const parser::LineItem& i : r.items) items.emplace_back(i.name, i.amount);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, double>>{
                         {"挂号费", 5}, {"西药费", 128.5}, {"诊疗费", 20}, {"检查费", 150}}));
    EXPECT_EQ(r.total, 303.5);
    EXPECT_EQ(r.buyer, "张三");
    // The payee's name stands only in its seal, which this page does not print.
    EXPECT_EQ(r.seller, "");
}

}  // namespace
