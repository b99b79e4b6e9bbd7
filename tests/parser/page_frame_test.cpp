// Pages photographed at another scale than the rules' 200-dpi page, or with their lines still
// sloping: measured from their own text and read as the same page at the rules' scale.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/finders.h"
#include "parser/invoice_record.h"
#include "parser/page_frame.h"

namespace {

using namespace tessavel::parser;
using tessavel::ocr::Detection;
using tessavel::ocr::ReadSource;

class FakeEngine final : public tessavel::ocr::OcrEngine {
public:
    explicit FakeEngine(std::vector<Detection> answer, ReadSource source = ReadSource::ocr)
        : answer_(std::move(answer)), source_(source) {}
    tessavel::ocr::Reading read(const tessavel::ocr::PageImage&) override { return {answer_, source_, {}}; }

private:
    std::vector<Detection> answer_;
    ReadSource source_;
};

// An upright box 24.5 px high (a line of a 200-dpi page) centred on (cx, cy).
Detection box(std::string text, double cx, double cy, double half_width) {
    return {{{cx - half_width, cy - 12.25}, {cx + half_width, cy - 12.25}, {cx + half_width, cy + 12.25}, {cx - half_width, cy + 12.25}},
            std::move(text), 0.99};
}

const std::vector<double> AMOUNTS = {120, 35.5, 800, 66, 1500};

// An invoice at the rules' scale whose five item rows stand 34 px apart, as on a 200-dpi page.
std::vector<Detection> five_row_invoice() {
    std::vector<Detection> page = {
        box("发票号码：24312000000012345678", 1350, 80, 230), box("开票日期：2024年05月06日", 1350, 120, 200),
        box("名称：北京某某科技有限公司", 400, 240, 220),     box("名称：上海某某文化用品有限公司", 1200, 240, 250),
        box("项目名称", 200, 330, 60),                         box("数量", 800, 330, 30),
        box("单价", 950, 330, 30),                             box("金额", 1150, 330, 30),
        box("税额", 1500, 330, 30)};
    for (std::size_t i = 0; i < AMOUNTS.size(); ++i) {
        const double y = 370 + 34.0 * static_cast<double>(i);
        page.push_back(box("*办公用品*物品" + std::to_string(i + 1), 200, y, 110));
        page.push_back(box(std::to_string(i + 2), 800, y, 8));
        page.push_back(box(std::to_string(AMOUNTS[i]).substr(0, 6), 1150, y, 45));
    }
    page.push_back(box("合计", 200, 560, 30));
    page.push_back(box("价税合计（大写）", 250, 600, 90));
    page.push_back(box("（小写）¥2521.50", 1300, 600, 110));
    return page;
}

// The page as a camera saw it: every point scaled, then turned about the origin.
std::vector<Detection> photographed(std::vector<Detection> page, double scale, double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (Detection& d : page) {
        for (auto& p : d.box) p = {scale * (p.x * c - p.y * s), scale * (p.x * s + p.y * c)};
    }
    return page;
}

struct FrameCase {
    const char* name;
    double scale;
    double degrees;
    double measured_scale;  ///< what the page's own text tells; 1 near the rules' scale
    bool level;             ///< measured as level (within noise)
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class PageFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PageFrameTest, MeasuresTheScaleAndSlopeFromTheText) {
    const FrameCase& c = GetParam();
    const PageFrame frame = measure_frame(photographed(five_row_invoice(), c.scale, c.degrees));
    EXPECT_NEAR(frame.scale, c.measured_scale, 1e-9);
    if (c.level) EXPECT_EQ(frame.tilt_radians, 0);
    else EXPECT_NEAR(frame.tilt_radians, c.degrees * std::numbers::pi / 180, 1e-9);
}

TEST_P(PageFrameTest, ReadsTheFiveRowsWithTheirOwnAmounts) {
    const FrameCase& c = GetParam();
    FakeEngine engine(photographed(five_row_invoice(), c.scale, c.degrees));
    const InvoiceRecord r = parse_page(engine, {"photo.jpg", {}});
    ASSERT_EQ(r.items.size(), AMOUNTS.size()) << r.reason;
    for (std::size_t i = 0; i < AMOUNTS.size(); ++i) {
        EXPECT_EQ(r.items[i].name, "*办公用品*物品" + std::to_string(i + 1));
        EXPECT_EQ(r.items[i].qty, std::to_string(i + 2));
        EXPECT_EQ(r.items[i].amount, AMOUNTS[i]);
    }
    EXPECT_TRUE(r.ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageFrameTest, ::testing::ValuesIn(std::vector<FrameCase>{
    {"RulesScale", 1, 0, 1, true},
    {"SlightlyLarger", 1.1, 0, 1, true},
    // 1300 px across: the rows stand 20 px apart, less than the rules' row height.
    {"PhotoOf1300Px", 0.6, 0, 0.6, true},
    {"PhotoOf4000Px", 2.4, 0, 2.4, true},
    {"TurnedTwoDegrees", 1, 2, 1, false},
    {"SmallAndTurned", 0.6, -1.5, 0.6, false},
    {"TurnLessThanNoise", 1, 0.1, 1, true},
}), ::testing::PrintToStringParamName());

TEST(PageFrameRecordTest, TextLayerPageIsReadAsRendered) {
    // A text layer's boxes (all of score 1) are the rendered page's own positions, which the
    // rules read as they stand, even where a photo at this scale would be brought to theirs.
    std::vector<Detection> page = photographed(five_row_invoice(), 0.6, 0);
    for (Detection& d : page) d.score = 1;
    ASSERT_FALSE(measure_frame(page).identity());
    std::vector<TextLine> lines;
    for (const Detection& d : page) lines.push_back(_center(d));
    FakeEngine engine(page, ReadSource::text_layer);
    const InvoiceRecord r = parse_page(engine, {"page_1.jpg", {}});
    const std::vector<LineItem> as_rendered = _find_items(lines);
    ASSERT_EQ(r.items.size(), as_rendered.size());
    for (std::size_t i = 0; i < as_rendered.size(); ++i) {
        EXPECT_EQ(r.items[i].name, as_rendered[i].name);
        EXPECT_EQ(r.items[i].amount, as_rendered[i].amount);
    }
    EXPECT_NE(r.items.size(), AMOUNTS.size());
}

struct SourceCase {
    const char* name;
    ReadSource source;
    double score;           ///< of every box
    bool brought_to_rules;  ///< measured and scaled to the rules' frame, as a photo is
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class PageFrameSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Where the boxes came from decides whether the page is brought to the rules' frame, whatever
// their scores: OCR may be sure of every line, and a layer's boxes need not score 1.
TEST_P(PageFrameSourceTest, DecidesTheFrameWhateverTheScores) {
    const SourceCase& c = GetParam();
    std::vector<Detection> page = photographed(five_row_invoice(), 0.6, 0);
    for (Detection& d : page) d.score = c.score;
    FakeEngine engine(page, c.source);
    const InvoiceRecord r = parse_page(engine, {"page_1.jpg", {}});
    if (c.brought_to_rules) {
        ASSERT_EQ(r.items.size(), AMOUNTS.size()) << r.reason;
        for (std::size_t i = 0; i < AMOUNTS.size(); ++i) EXPECT_EQ(r.items[i].amount, AMOUNTS[i]);
    } else {
        std::vector<TextLine> lines;
        for (const Detection& d : page) lines.push_back(_center(d));
        EXPECT_EQ(r.items.size(), _find_items(lines).size());
        EXPECT_NE(r.items.size(), AMOUNTS.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageFrameSourceTest, ::testing::ValuesIn(std::vector<SourceCase>{
    {"OcrOfScoreOne", ReadSource::ocr, 1, true},
    {"OcrOfLowerScores", ReadSource::ocr, 0.99, true},
    {"TextLayerOfScoreOne", ReadSource::text_layer, 1, false},
    {"TextLayerOfLowerScores", ReadSource::text_layer, 0.99, false},
}), ::testing::PrintToStringParamName());

TEST(PageFrameMeasureTest, SmallPrintAtTheRulesScaleIsLeftAlone) {
    // A receipt printed narrow and in small type on a 200-dpi page: the line height alone
    // would call it small, the text's extent does not.
    std::vector<Detection> page = five_row_invoice();
    for (Detection& d : page) {
        for (auto& p : d.box) p.y = 0.6 * p.y;
    }
    EXPECT_EQ(measure_frame(page).scale, 1);
}

TEST(PageFrameMeasureTest, TooFewLinesTellNothing) {
    const std::vector<Detection> page = photographed(
        {box("发票号码：24312000000012345678", 1350, 80, 230), box("项目名称", 200, 330, 60), box("金额", 1150, 330, 30)},
        0.5, 3);
    const PageFrame frame = measure_frame(page);
    EXPECT_TRUE(frame.identity());
}

TEST(PageFrameMeasureTest, RuleFrameUndoesTheCamera) {
    const std::vector<Detection> page = five_row_invoice();
    const std::vector<Detection> back = in_rule_frame(photographed(page, 0.6, 2), {0.6, 2 * std::numbers::pi / 180});
    ASSERT_EQ(back.size(), page.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        for (std::size_t k = 0; k < page[i].box.size(); ++k) {
            EXPECT_NEAR(back[i].box[k].x, page[i].box[k].x, 1e-9);
            EXPECT_NEAR(back[i].box[k].y, page[i].box[k].y, 1e-9);
        }
    }
}

}  // namespace
