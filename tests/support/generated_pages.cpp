/*
 * Builds a fixed list of page content streams, each paired with its expected verdict. The list is
 * made on first use and shared by later callers.
 */
#include "tests/support/generated_pages.h"

#include "tests/support/text_pdf.h"

namespace tessavel::testing {

const std::vector<GeneratedPage>& generated_pages() {
    static const std::vector<GeneratedPage> pages = [] {
        using textlayer::Verdict;
        // Used as it is for the sound page, and again under a white rectangle spanning x 100 to
        // 160 and y 765 to 780 for the painted-over one.
        const std::string header =
            block_text(50, 800, 16, "电子发票（普通发票）") + block_text(50, 770, 10, "发票号码：12345678");
        return std::vector<GeneratedPage>{
            {"Text", header, Verdict::sound},
            {"VectorPathsOnly", "0 0 0 rg 100 700 m 110 720 l 120 700 l f 130 700 10 20 re f\n", std::nullopt},
            {"InvisibleTextOnly", block_text(50, 760, 12, "扫描件上的隐藏文字层发票号码12345678", "3 Tr"),
             Verdict::mostly_invisible},
            {"PaintedOver", header + "1 1 1 rg 100 765 60 15 re f\n", Verdict::painted_over},
            {"GlyphByGlyph",
             block_glyph_by_glyph(50, 800, 16, "电子发票（普通发票）") +
                 block_glyph_by_glyph(50, 770, 10, "发票号码：12345678", true),
             Verdict::sound},
        };
    }();
    return pages;
}

}  // namespace tessavel::testing
