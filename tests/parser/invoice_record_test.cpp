#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "parser/invoice_record.h"

namespace {

using namespace tessavel::parser;
using tessavel::ocr::Detection;
using tessavel::ocr::OcrEngine;

// Answers every image with one fixed result, or throws a fixed error.
class FakeEngine : public OcrEngine {
public:
    explicit FakeEngine(std::optional<std::vector<Detection>> answer) : answer_(std::move(answer)) {}
    static FakeEngine failing(std::string message) {
        FakeEngine e(std::nullopt);
        e.error_ = std::move(message);
        return e;
    }
    std::optional<std::vector<Detection>> recognize(const std::filesystem::path& image) override {
        seen = image;
        if (error_) throw tessavel::OcrError(*error_);
        return answer_;
    }
    std::filesystem::path seen;

private:
    std::optional<std::vector<Detection>> answer_;
    std::optional<std::string> error_;
};

// A box of 40 x 20 centred on (cx, cy).
Detection box(std::string text, double cx, double cy) {
    return {{{cx - 20, cy - 10}, {cx + 20, cy - 10}, {cx + 20, cy + 10}, {cx - 20, cy + 10}}, std::move(text), 0.99};
}

std::vector<Detection> worked_page() {
    return {box("发票号码：24312000000012345678", 1500, 80), box("开票日期：2024年05月06日", 1500, 120),
            box("名称：甲公司", 400, 300),                    box("名称：乙公司", 1200, 300),
            box("项目名称", 200, 420),                        box("金额", 1100, 420),
            box("*信息技术服务*咨询费", 200, 470),            box("1000.00", 1100, 470),
            box("合计", 200, 600),                            box("（小写）¥1,060.00", 1300, 650)};
}

const std::filesystem::path IMAGE = std::filesystem::path("处理后") / "发票_1.jpg";

void expect_initial_fields(const InvoiceRecord& r) {
    EXPECT_EQ(r.file, "发票_1.jpg");
    EXPECT_EQ(r.invoice_no, "");
    EXPECT_EQ(r.date, "");
    EXPECT_EQ(r.buyer, "");
    EXPECT_EQ(r.seller, "");
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.total, std::nullopt);
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, WorkedExampleIsRecognised) {
    FakeEngine engine(worked_page());
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_EQ(engine.seen, IMAGE);
    EXPECT_EQ(r.file, "发票_1.jpg");
    EXPECT_EQ(r.invoice_no, "24312000000012345678");
    EXPECT_EQ(r.date, "2024-05-06");
    EXPECT_EQ(r.buyer, "甲公司");
    EXPECT_EQ(r.seller, "乙公司");
    EXPECT_EQ(r.total, 1060);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].name, "*信息技术服务*咨询费");
    EXPECT_EQ(r.items[0].qty, "");
    EXPECT_EQ(r.items[0].amount, 1000);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reason, "");
}

struct EarlyEndCase {
    const char* name;
    std::optional<std::vector<Detection>> answer;
    std::optional<std::string> error;
    std::string reason;
};
void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }

class ParseImageEarlyEndTest : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(ParseImageEarlyEndTest, KeepsEveryFieldButReasonInitial) {
    FakeEngine engine = GetParam().error ? FakeEngine::failing(*GetParam().error) : FakeEngine(GetParam().answer);
    const InvoiceRecord r = parse_image(engine, IMAGE);
    expect_initial_fields(r);
    EXPECT_EQ(r.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseImageEarlyEndTest, ::testing::ValuesIn(std::vector<EarlyEndCase>{
    {"EngineFailure", std::nullopt, "无法读取图像", "OCR 失败: 无法读取图像"},
    {"EngineFailureEmptyMessage", std::nullopt, "", "OCR 失败: "},
    {"AbsentAnswer", std::nullopt, std::nullopt, "未检出文字"},
    {"EmptyAnswer", std::vector<Detection>{}, std::nullopt, "未检出文字"},
    {"OnlyBoxesWithoutPoints", std::vector<Detection>{{{}, "发票号码：12345678", 1}}, std::nullopt, "未检出文字"},
}), [](const auto& info) { return std::string(info.param.name); });

// Drops the boxes whose text contains one of the given words.
std::vector<Detection> without(std::vector<Detection> page, std::initializer_list<std::string> words) {
    std::erase_if(page, [&](const Detection& d) {
        for (const std::string& w : words)
            if (d.text.find(w) != std::string::npos) return true;
        return false;
    });
    return page;
}

TEST(ParseImageTest, MissingNumberKeepsEveryOtherField) {
    FakeEngine engine(without(worked_page(), {"发票号码"}));
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_EQ(r.reason, "未识别出发票号码");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.date, "2024-05-06");
    EXPECT_EQ(r.buyer, "甲公司");
    EXPECT_EQ(r.total, 1060);
    EXPECT_EQ(r.items.size(), 1u);
}

TEST(ParseImageTest, TotalIsTestedBeforeItems) {
    FakeEngine engine(std::vector<Detection>{box("发票号码：24312000000012345678", 1500, 80)});
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_EQ(r.reason, "未识别出价税合计");
    EXPECT_EQ(r.invoice_no, "24312000000012345678");
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, NumberAndTotalWithoutItems) {
    FakeEngine engine(without(worked_page(), {"项目名称"}));
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_EQ(r.reason, "未识别出明细项目");
    EXPECT_EQ(r.total, 1060);
    EXPECT_FALSE(r.ok);
}

TEST(ParseImageTest, ZeroTotalCountsAsFound) {
    auto page = without(worked_page(), {"小写"});
    page.push_back(box("（小写）¥0.00", 1300, 650));
    FakeEngine engine(page);
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.total, 0.0);
}

TEST(ParseImageTest, NoDateNoPartiesStillRecognised) {
    FakeEngine engine(without(worked_page(), {"开票日期", "名称："}));
    const InvoiceRecord r = parse_image(engine, IMAGE);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.date, "");
    EXPECT_EQ(r.buyer, "");
    EXPECT_EQ(r.seller, "");
}

}  // namespace
