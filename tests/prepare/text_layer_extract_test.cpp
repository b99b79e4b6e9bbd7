/*
 * Builds small PDFs from content-stream text, extracts their glyphs through MuPDF and checks the
 * boxes, counts and verdicts of the resulting text layers. Most tests go from page content to
 * extract_page_text, then to glyphs joined into boxes, and on to judge. The ink tests also render
 * the page and compare glyph positions with pixels, which works only when extraction and rendering
 * use the same scale. The last test makes MuPDF's allocations fail and checks that the error
 * arrives as a C++ exception.
 */
#include "prepare/mupdf/text_layer_extract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "prepare/mupdf/page_renderer.h"
#include "tests/support/mupdf_page.h"
#include "tests/support/text_pdf.h"
#include "textlayer/ink_check.h"
#include "textlayer/page_layer.h"
#include "textlayer/soundness.h"

namespace tessavel::prepare {
namespace {

using testing::block_text;
using testing::cjk_text;
using testing::latin_text;
using Texts = std::vector<std::string>;

// Two pixels per point; used for both the extraction matrix and the rendering, which have to
// agree.
constexpr float SCALE = 2;

// Joins glyphs into boxes without any ink check and leaves width and height unset, which is enough
// for tests of text and geometry that need no raster.
textlayer::TextLayer _layer(const PageText& text) {
    textlayer::TextLayer layer;
    layer.report = text.report;
    layer.boxes = textlayer::join_glyphs(text.glyphs);
    return layer;
}

Texts _texts(const textlayer::TextLayer& layer) {
    Texts out;
    for (const auto& b : layer.boxes) out.push_back(b.text);
    return out;
}

PageText _extract(const std::string& content) {
    testing::MupdfPage page(testing::make_text_pdf(content));
    return extract_page_text(page.ctx(), page.page(), fz_scale(SCALE, SCALE));
}

// Ten characters of upright, visible text that belong in none of the left-out counts.
const std::string HEADER = cjk_text(50, 800, 16, "电子发票（普通发票）");
// A header every page of the table below shares, so that the rules judge what each page adds.
const std::string BLOCK_HEADER = testing::block_text(50, 800, 16, "电子发票（普通发票）");

// PDF y grows upwards from the page's foot while raster y grows downwards from the top, so this
// pins down the flip as well as the scale.
TEST(TextLayerExtract, BoxesAreInRasterPixels) {
    const std::string content = cjk_text(100, 742, 12, "发票号码：12345678");
    testing::MupdfPage page(testing::make_text_pdf(content));
    const auto at_1 = _layer(extract_page_text(page.ctx(), page.page(), fz_identity));
    const auto at_2 = _layer(extract_page_text(page.ctx(), page.page(), fz_scale(SCALE, SCALE)));
    ASSERT_EQ(_texts(at_2), Texts{"发票号码：12345678"});
    const auto& box = at_2.boxes[0].box;
    // x scaled, y flipped and scaled: the baseline at (842 - 742) * 2 = 200 lies inside the box.
    EXPECT_NEAR(box[0].x, 200, 0.5);
    // The text is 12 points high, 24 pixels at this scale, so the top edge must lie above 200 -
    // 16.8 = 183.2.
    EXPECT_LT(box[0].y, 200 - 0.7 * 24);
    EXPECT_GT(box[2].y, 200);
    // Five full-width characters of 12 points and eight digits of 6 make 108 points, or 216
    // pixels, which puts the right edge near 416.
    EXPECT_NEAR(box[2].x, 200 + (5 * 12 + 8 * 6) * 2, 3);
    ASSERT_EQ(at_1.boxes.size(), 1u);
    // Every corner at scale 2 must be twice the corner at scale 1, so the matrix handed in is
    // applied to the whole box.
    for (std::size_t k = 0; k < box.size(); ++k) {
        EXPECT_NEAR(box[k].x, SCALE * at_1.boxes[0].box[k].x, 0.01);
        EXPECT_NEAR(box[k].y, SCALE * at_1.boxes[0].box[k].y, 0.01);
    }
}

// One page and what must come of it: texts lists the boxes in the order the layer holds them, with
// left-out text absent.
struct PageCase {
    const char* name;
    std::string content;
    Texts texts;
    textlayer::Verdict verdict;
};

class TextLayerPages : public ::testing::TestWithParam<PageCase> {};

// Each page rendered and its layer made as render_pdf makes it, ink check included.
TEST_P(TextLayerPages, ExtractAndJudge) {
    // The page object serves both extraction and rendering, so glyph boxes and pixels describe the
    // same content.
    testing::MupdfPage page(testing::make_text_pdf(GetParam().content));
    const auto text = extract_page_text(page.ctx(), page.page(), fz_scale(SCALE, SCALE));
    const auto layer = textlayer::make_text_layer(text.glyphs, text.report, page.render(SCALE));
    EXPECT_EQ(_texts(layer), GetParam().texts);
    EXPECT_EQ(textlayer::judge(layer), GetParam().verdict) << textlayer::verdict_name(textlayer::judge(layer));
}

// Two triangles and a rectangle, filled in black without a text operator: the page has ink but no
// characters to extract.
const std::string FILLED_PATHS =
    "0 0 0 rg 100 700 m 110 720 l 120 700 l f 130 700 10 20 re f 150 700 m 160 720 l 170 700 l f\n";

// Text mode 3 paints nothing and mode 7 only clips. The matrix with 0.7071 turns text by 45
// degrees, the one with 0 1 -1 0 by a quarter turn; 14 such characters against 3 upright ones make
// a page sideways. Distance alone doesn't decide joining: "20 Tc" adds 20 units after each glyph
// and the two still form one text, while "2" and "15.00", starting 17 points apart, stay two.
// Twelve unmapped glyphs come out as twelve U+FFFD.
const PageCase PAGE_CASES[] = {
    {"PlainLines",
     BLOCK_HEADER + block_text(50, 760, 10, "购买方名称：某某公司"),
     {"电子发票（普通发票）", "购买方名称：某某公司"},
     textlayer::Verdict::sound},
    {"InvisibleTextLeftOut",
     BLOCK_HEADER + block_text(50, 760, 10, "隐藏的文字", "3 Tr"),
     {"电子发票（普通发票）"},
     textlayer::Verdict::sound},
    {"ClipOnlyTextLeftOut",
     BLOCK_HEADER + block_text(50, 760, 10, "剪切文字", "7 Tr"),
     {"电子发票（普通发票）"},
     textlayer::Verdict::sound},
    {"OnlyInvisibleText",
     block_text(50, 760, 10, "扫描件上的隐藏文字层发票号码", "3 Tr"),
     {},
     textlayer::Verdict::mostly_invisible},
    {"DiagonalWatermarkLeftOut",
     BLOCK_HEADER + block_text(0, 0, 40, "仅供参考", "0.7071 0.7071 -0.7071 0.7071 200 300 Tm"),
     {"电子发票（普通发票）"},
     textlayer::Verdict::sound},
    {"SidewaysPage",
     block_text(0, 0, 12, "电子发票（普通发票）发票号码", "0 1 -1 0 300 100 Tm") + block_text(50, 800, 12, "第一联"),
     {"第一联"},
     textlayer::Verdict::sideways},
    {"GlyphByGlyphRejoined",
     BLOCK_HEADER + testing::block_glyph_by_glyph(50, 760, 10, "价税合计（小写）￥123.40"),
     {"电子发票（普通发票）", "价税合计（小写）￥123.40"},
     textlayer::Verdict::sound},
    {"GlyphsDrawnBackwardsRejoined",
     BLOCK_HEADER + testing::block_glyph_by_glyph(50, 760, 10, "开票日期：2024年", true),
     {"电子发票（普通发票）", "开票日期：2024年"},
     textlayer::Verdict::sound},
    {"FakeBoldOnce",
     BLOCK_HEADER + block_text(50, 760, 10, "销售方") + block_text(50.3, 760.2, 10, "销售方"),
     {"电子发票（普通发票）", "销售方"},
     textlayer::Verdict::sound},
    {"LetterSpacedWithIdeographicSpace",
     BLOCK_HEADER + block_text(50, 760, 10, "金　额"),
     {"电子发票（普通发票）", "金额"},
     textlayer::Verdict::sound},
    {"LetterSpacedByCharacterSpacing",
     BLOCK_HEADER + block_text(50, 760, 10, "名称", "20 Tc"),
     {"电子发票（普通发票）", "名称"},
     textlayer::Verdict::sound},
    {"QuantityBesideUnitPrice",
     BLOCK_HEADER + block_text(300, 760, 10, "2") + block_text(317, 760, 10, "15.00"),
     {"电子发票（普通发票）", "2", "15.00"},
     textlayer::Verdict::sound},
    {"KangxiRadicalsUnified",
     BLOCK_HEADER + block_text(50, 760, 10, "⾦额"),
     {"电子发票（普通发票）", "金额"},
     textlayer::Verdict::sound},
    {"DrawnBottomUpReadTopDown",
     block_text(50, 700, 10, "第二行") + BLOCK_HEADER,
     {"电子发票（普通发票）", "第二行"},
     textlayer::Verdict::sound},
    {"VectorPathsOnly", FILLED_PATHS, {}, textlayer::Verdict::too_few_chars},
    {"FontWithoutUnicodeMap",
     testing::unmapped_text(50, 760, 10, 12) + block_text(50, 700, 10, "发票"),
     {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
      "发票"},
     textlayer::Verdict::garbled},
};

INSTANTIATE_TEST_SUITE_P(Pages, TextLayerPages, ::testing::ValuesIn(PAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Each kind of left-out text has a different length, 2, 4 and 3 characters, so a glyph booked
// under the wrong counter shows.
TEST(TextLayerExtract, CountsWhatItLeavesOut) {
    const auto text = _extract(HEADER + cjk_text(50, 760, 10, "隐藏", "3 Tr") +
                               cjk_text(0, 0, 40, "仅供参考", "0.7071 0.7071 -0.7071 0.7071 200 300 Tm") +
                               cjk_text(0, 0, 12, "第一联", "0 1 -1 0 560 100 Tm"));
    EXPECT_EQ(text.report.invisible_chars, 2u);
    EXPECT_EQ(text.report.tilted_chars, 4u);
    EXPECT_EQ(text.report.sideways_chars, 3u);
}

// Painted text shows ink; text under a white box, or drawn white, does not.
TEST(TextLayerInk, PaintedOverTextHasNoInk) {
    const std::string total = latin_text(100, 700, 14, "TOTAL 1234.56");
    // Appended after the text, because PDF paints in stream order and only a later fill hides
    // earlier glyphs. It spans x 150 to 220 and y 695 to 715, around the baseline at 700.
    const std::string cover = "1 1 1 rg 150 695 70 20 re f\n";
    // Uninked counts letters and digits only: "1234.56" under the box gives 6, without its dot.
    // White text is as uninked as covered text, hence 5 for "TOTAL".
    struct Row {
        std::string content;
        std::uint32_t uninked;
    };
    for (const auto& [content, uninked] : {Row{total, 0}, Row{total + cover, 6},  // the six digits under the box
                                           Row{latin_text(100, 700, 14, "TOTAL", "1 1 1 rg"), 5}}) {
        testing::MupdfPage page(testing::make_text_pdf(content));
        const auto text = extract_page_text(page.ctx(), page.page(), fz_scale(SCALE, SCALE));
        EXPECT_EQ(textlayer::count_uninked(text.glyphs, page.render(SCALE)), uninked) << content;
    }
}

// The page's layer is judged in the raster it is handed, the one the page's JPG is written
// from: handed a blank raster of the same size, every letter of it shows no ink.
TEST(TextLayerInk, IsJudgedInTheRasterHandedIn) {
    testing::MupdfPage page(testing::make_text_pdf(latin_text(100, 700, 14, "TOTAL 1234.56")));
    const PixmapPtr pixmap = render_page(page.ctx(), page.page(), SCALE);
    const textlayer::RasterView raster = raster_of(page.ctx(), pixmap.get());
    // Sized by stride, not width, so that any row padding is covered too. It must outlive blank,
    // which only points to it.
    const std::vector<unsigned char> white(static_cast<std::size_t>(raster.stride) * raster.height, 255);
    // Keeps size, stride and components and swaps the samples alone, so a difference in the result
    // can come only from the pixels.
    textlayer::RasterView blank = raster;
    blank.samples = white.data();

    const auto drawn = page_text_layer(page.ctx(), page.page(), pixmap.get(), raster, SCALE);
    // The same drawn pixmap is passed as before; the count must follow the raster argument and not
    // the pixmap.
    const auto blanked = page_text_layer(page.ctx(), page.page(), pixmap.get(), blank, SCALE);
    // Both results may be empty, so they are tested before they are dereferenced.
    ASSERT_TRUE(drawn && blanked);
    EXPECT_EQ(drawn->report.uninked_chars, 0u);
    EXPECT_EQ(blanked->report.uninked_chars, 11u);  // the letters and digits of "TOTAL 1234.56"
    EXPECT_EQ(drawn->width, static_cast<std::uint32_t>(raster.width));
    EXPECT_EQ(drawn->height, static_cast<std::uint32_t>(raster.height));
}

TEST(TextLayerExtract, MupdfFailureBecomesPdfError) {
    testing::MupdfPage page(testing::make_text_pdf(HEADER));
    // Switched on only after the page has been built, so that the extraction is what fails. It has
    // to be switched off again before the context is used below.
    page.fail_allocations(true);
    EXPECT_THROW(extract_page_text(page.ctx(), page.page(), fz_identity), DocumentError);
    page.fail_allocations(false);
    // The context stays usable after the failure.
    EXPECT_EQ(_texts(_layer(extract_page_text(page.ctx(), page.page(), fz_identity))), Texts{"电子发票（普通发票）"});
}

}  // namespace
}  // namespace tessavel::prepare
