/*
 * Checks how join_glyphs() turns placed glyphs into the text boxes of a page. A Pen lays out
 * strings at chosen positions and gathers the glyphs; the cases pass them to join_glyphs() and
 * compare the texts of the resulting boxes, in order, with the expected ones. Distances are mostly
 * given in ems, so that cases can probe the gap at which text is split from both sides. A last
 * test checks the corners and score of a joined box.
 */
#include "textlayer/glyph_boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "common/utf8_text.h"
#include "textlayer/text_chars.h"

namespace tessavel::textlayer {
namespace {

constexpr double SIZE = 20;

// Lays `text` out from x on `baseline`: ideographs one em wide, other characters half an em;
// `gap_em` of extra space after each character (letter-spacing).
struct Pen {
    std::vector<Glyph> glyphs;
    int line = 0;

    // A glyph box is one em high, 0.88 above the baseline and 0.12 below: at baseline 100 it runs
    // from 82.4 to 102.4. The gap moves the next glyph but is not part of the box: "金额" at x 100
    // with a gap of 1 gives 100 to 120 and 140 to 160. `line` stays the same, so two calls without
    // next_line() share an extraction line.
    Pen& put(const std::string& text, double x, double baseline, double gap_em = 0) {
        for (char32_t c : decode_utf8(text)) {
            const double advance = (is_cjk(c) ? 1.0 : 0.5) * SIZE;
            glyphs.push_back({c, x, baseline - 0.88 * SIZE, x + advance, baseline + 0.12 * SIZE, baseline, SIZE, line});
            x += advance + gap_em * SIZE;
        }
        return *this;
    }
    Pen& next_line() {
        ++line;
        return *this;
    }
    // As a producer that places every glyph by its own operator: each on an extraction line of
    // its own, `gap_em` apart, spaces (a quarter em) left undrawn.
    Pen& one_by_one(const std::string& text, double x, double baseline, double gap_em) {
        // In "A4 70g" with a gap of 0.2 the glyphs stand 4 px apart, but the undrawn space leaves
        // 13 px between 4 and 7: its own 5 px and a gap on either side. Position alone tells that
        // a space was there.
        for (char32_t c : decode_utf8(text)) {
            const double advance = (is_cjk(c) ? 1.0 : is_whitespace(c) ? 0.25 : 0.5) * SIZE;
            if (!is_whitespace(c)) {
                next_line();
                glyphs.push_back({c, x, baseline - 0.88 * SIZE, x + advance, baseline + 0.12 * SIZE, baseline, SIZE, line});
            }
            x += advance + gap_em * SIZE;
        }
        return *this;
    }
};

std::vector<std::string> _texts(const std::vector<ocr::Detection>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
}

using Texts = std::vector<std::string>;

struct JoinCase {
    const char* name;
    Pen pen;
    Texts expected;
};

class GlyphJoining : public ::testing::TestWithParam<JoinCase> {};

TEST_P(GlyphJoining, GivesTheBoxesOcrWouldPrint) {
    EXPECT_EQ(_texts(join_glyphs(GetParam().pen.glyphs)), GetParam().expected);
}

// 数量 ends 2 em from its start, so 12 at 3.4 em leaves a gap of 1.4 em and joins, while at 3.6 em a
// gap of 1.6 em splits. Across extraction lines the limits are tighter: 0.7 em joins, but 2 and
// 15.00, 1 em apart, stay two boxes.
const JoinCase JOIN_CASES[] = {
    {"SmallGapInLineJoins", Pen{}.put("数量", 100, 100).put("12", 100 + 3.4 * SIZE, 100), {"数量12"}},
    {"WideGapInLineSplits", Pen{}.put("数量", 100, 100).put("12", 100 + 3.6 * SIZE, 100), {"数量", "12"}},
    {"LinesCloseTogetherRejoin",
     Pen{}.put("发票", 100, 100).next_line().put("号码", 100 + 2.7 * SIZE, 100),
     {"发票号码"}},
    {"QuantityAndUnitPriceStaySeparate",
     Pen{}.put("2", 100, 100).next_line().put("15.00", 100 + 1.5 * SIZE, 100),
     {"2", "15.00"}},
    {"LetterSpacedPairJoins", Pen{}.put("金额", 100, 100, 1.0), {"金额"}},
    {"WidelyLetterSpacedWordJoins",
     Pen{}.put("名称", 100, 100, 2.0).next_line().put("项目", 400, 100, 2.0),
     {"名称", "项目"}},
    {"WordsFarApartStaySeparate",
     Pen{}.put("张三", 100, 100).next_line().put("复核", 100 + 4.0 * SIZE, 100),
     {"张三", "复核"}},
    {"SpaceBetweenIdeographsDropped", Pen{}.put("合　计", 100, 100), {"合计"}},
    {"SpaceBetweenLatinWordsKept", Pen{}.put("No.  A1", 100, 100), {"No. A1"}},
    {"SpaceBesideCjkDropped", Pen{}.put("日期 ： 2024 年", 100, 100), {"日期：2024年"}},
    {"SmallTextBelowATitleIsItsOwnRow",
     [] {
         // The title glyph reaches from y 60 to 100 and the small text from 86.4 to 106.4. They
         // overlap, yet the title must come first although it stands further right, so they count
         // as two rows.
         Pen pen;
         pen.glyphs.push_back({U'标', 300, 60, 340, 100, 96, 40, 0});
         pen.next_line().put("上海市", 100, 104);
         return pen;
     }(),
     {"标", "上海市"}},
    {"FakeBoldCountsOnce", Pen{}.put("价税合计", 100, 100).next_line().put("价税合计", 100.6, 100.3), {"价税合计"}},
    {"RepeatedCharactersStay", Pen{}.put("1111", 100, 100), {"1111"}},
    {"SmallerYenSignOnTheSameBaseline",
     [] {
         // The sign has size 12 on the line's baseline, 4 px after 小写 and 2 px before the amount:
         // a different size alone must not split the box.
         Pen pen;
         pen.put("小写", 100, 100);
         pen.glyphs.push_back({U'¥', 100 + 2.2 * SIZE, 100 - 0.6 * SIZE, 100 + 2.7 * SIZE, 101, 100, SIZE * 0.6, 0});
         pen.put("8.50", 100 + 2.8 * SIZE, 100);
         return pen;
     }(),
     {"小写¥8.50"}},
    {"TopToBottomThenLeftToRight",
     Pen{}.put("右", 500, 104).next_line().put("左", 100, 100).next_line().put("下", 100, 200),
     {"左", "右", "下"}},
    {"OnlySpacesGiveNoBox", Pen{}.put("   ", 100, 100), {}},
    {"GlyphsPlacedOneByOneJoin", Pen{}.one_by_one("发票号码：24312000000012345678", 100, 100, 0), {"发票号码：24312000000012345678"}},
    {"LetterSpacedGlyphsJoinWithoutSpaces",
     Pen{}.one_by_one("发票号码：24312000000012345678", 100, 100, 0.35),
     {"发票号码：24312000000012345678"}},
    {"LetterSpacedWordsKeepTheirUndrawnSpace", Pen{}.one_by_one("A4 70g", 100, 100, 0.2), {"A4 70g"}},
    {"LetterSpacedDecimalsKeepNoSpace", Pen{}.one_by_one("0.5mm 1,130.00", 100, 100, 0.2), {"0.5mm 1,130.00"}},
    {"LetterSpacedColumnsStaySeparate",
     Pen{}.one_by_one("2", 100, 100, 0.35).one_by_one("15.00", 100 + 1.5 * SIZE, 100, 0.35),
     {"2", "15.00"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, GlyphJoining, ::testing::ValuesIn(JOIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphJoining, BoxCoversItsGlyphs) {
    Pen pen;
    pen.put("发票", 100, 100).next_line().put("号码", 100 + 2 * SIZE, 100);
    const auto boxes = join_glyphs(pen.glyphs);
    ASSERT_EQ(boxes.size(), 1u);
    const auto& box = boxes[0].box;
    ASSERT_EQ(box.size(), 4u);
    EXPECT_DOUBLE_EQ(box[0].x, 100);
    EXPECT_DOUBLE_EQ(box[0].y, 100 - 0.88 * SIZE);
    EXPECT_DOUBLE_EQ(box[2].x, 100 + 4 * SIZE);
    EXPECT_DOUBLE_EQ(box[2].y, 100 + 0.12 * SIZE);
    EXPECT_DOUBLE_EQ(boxes[0].score, 1.0);
}

}  // namespace
}  // namespace tessavel::textlayer
