// Generated PDFs prepared as the product prepares them: what the page JPG carries, and what
// the engine will make of it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/utf8_path.h"
#include "jpeg_fixture.h"
#include "pdf_convert/prepare.h"
#include "tests/pdf_convert/temp_folder.h"
#include "tests/pdf_convert/test_pdfs.h"
#include "text_pdf.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace tessavel::textlayer {
namespace {

using testing::block_text;

// Must stay above RENDERED_CASES, which copies it while the file's globals are initialised in
// order of definition.
const std::string HEADER = block_text(50, 800, 16, "电子发票（普通发票）") + block_text(50, 770, 10, "发票号码：12345678");

struct RenderedCase {
    const char* name;
    std::string content;
    std::optional<Verdict> verdict;  ///< nothing: the JPG carries no layer
};

class RenderedPage : public ::testing::TestWithParam<RenderedCase> {};

TEST_P(RenderedPage, CarriesTheLayerItsPdfHas) {
    testing::TempFolder folder;
    testing::write_bytes(folder.path() / "page.pdf", testing::make_text_pdf(GetParam().content));
    const auto result = pdf_convert::prepare(folder.path());
    // One PDF of one page gives one JPG, page_1.jpg; without it the steps below would have nothing
    // to read.
    ASSERT_EQ(result.rendered, 1);
    const std::string bytes = testing::read_bytes(result.work_dir / "page_1.jpg");
    const testing::Bytes jpeg(bytes.begin(), bytes.end());
    EXPECT_TRUE(testing::decode_jpeg(jpeg).has_value());
    const auto layer = read_text_layer(jpeg);
    // Whether there is a layer is settled first, so `verdict` is dereferenced just for cases that
    // expect one.
    ASSERT_EQ(layer.has_value(), GetParam().verdict.has_value());
    if (layer) {
        EXPECT_EQ(judge(*layer), *GetParam().verdict) << verdict_name(judge(*layer));
    }
}

// "3 Tr" sets the text mode that neither fills nor strokes, so the text can be extracted but shows
// no ink. The white rectangle covers x 100 to 160 and y 765 to 780, across the line on baseline
// 770; it follows HEADER in the content because later drawing covers earlier. The last case draws
// its second line from the last character to the first.
const RenderedCase RENDERED_CASES[] = {
    {"Text", HEADER, Verdict::sound},
    {"VectorPathsOnly", "0 0 0 rg 100 700 m 110 720 l 120 700 l f 130 700 10 20 re f\n", std::nullopt},
    {"InvisibleTextOnly", block_text(50, 760, 12, "扫描件上的隐藏文字层发票号码12345678", "3 Tr"),
     Verdict::mostly_invisible},
    {"PaintedOver", HEADER + "1 1 1 rg 100 765 60 15 re f\n", Verdict::painted_over},
    {"GlyphByGlyph",
     testing::block_glyph_by_glyph(50, 800, 16, "电子发票（普通发票）") +
         testing::block_glyph_by_glyph(50, 770, 10, "发票号码：12345678", true),
     Verdict::sound},
};

INSTANTIATE_TEST_SUITE_P(Pdfs, RenderedPage, ::testing::ValuesIn(RENDERED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::textlayer
