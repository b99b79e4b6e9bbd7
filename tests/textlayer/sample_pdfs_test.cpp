// The text layers of the repository's sample PDFs (Qt-written, with real embedded fonts).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/utf8_path.h"
#include "mupdf_page.h"
#include "pdf_convert/text_layer_extract.h"
#include "textlayer/page_layer.h"
#include "textlayer/soundness.h"
#include "textlayer/text_chars.h"

namespace tessavel::pdf_convert {
namespace {

constexpr float SCALE = 200.0f / 72;  // 200 dpi
constexpr double TOLERANCE_PX = 4;

struct SamplePage {
    std::string pdf;
    int index = 0;
    std::string page_name;
    std::vector<std::string> texts;
};

// Runs while the suite is instantiated, before any test body. A page's position in its file's
// "pages" list becomes the zero-based PDF page index, so that list must keep page order; its name
// is the key to its texts.
std::vector<SamplePage> _sample_pages() {
    std::ifstream in(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/expected.json"));
    const auto expected = nlohmann::json::parse(in);
    std::vector<SamplePage> pages;
    for (const auto& [file, entry] : expected.at("files").items()) {
        if (file.size() < 4 || file.substr(file.size() - 4) != ".pdf") continue;
        int index = 0;
        for (const auto& page : entry.at("pages")) {
            const std::string name = page.get<std::string>();
            pages.push_back({file, index++, name, expected.at("pages").at(name).at("texts").get<std::vector<std::string>>()});
        }
    }
    return pages;
}

std::string _without_spaces(const std::string& text) {
    std::string out;
    for (char32_t c : textlayer::decode_utf8(text)) {
        if (!textlayer::is_space(c)) textlayer::append_utf8(out, c);
    }
    return out;
}

// x1 and y1 are exclusive. The start values lie outside any raster, so min and max need no
// first-pixel case and x1 == -1 means no ink was found.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool red = false;  ///< the red seal reaches into the box
};

// The bounding box of ink in the rows of `box`, from a little left of it to a little
// right of it: text that runs on past an edge, or starts well inside, shows.
Ink _ink(const textlayer::RasterView& r, const ocr::Detection& box) {
    Ink ink;
    // Looks 2 px past the tolerance: searching only 4 px out would cap the measured overrun at
    // about the tolerance and let it pass.
    const int margin = static_cast<int>(TOLERANCE_PX) + 2;
    const int x0 = std::max(0, static_cast<int>(box.box[0].x) - margin);
    const int x1 = std::min(r.width, static_cast<int>(box.box[2].x) + 1 + margin);
    const int y0 = std::max(0, static_cast<int>(box.box[0].y)), y1 = std::min(r.height, static_cast<int>(box.box[2].y) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* px = r.samples + static_cast<std::ptrdiff_t>(y) * r.stride + x * r.components;
            if (px[0] - px[1] > 80 && px[0] - px[2] > 80) ink.red = true;
            // Brightness with green weighted double; pure red gives 255 / 4 = 63, so red pixels
            // count as ink too.
            if ((px[0] + 2 * px[1] + px[2]) / 4 < 200) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
        }
    }
    return ink;
}

class SamplePdfLayer : public ::testing::TestWithParam<SamplePage> {};

TEST_P(SamplePdfLayer, IsSoundHasThePrintedTextsWhereTheRasterShowsThem) {
    const auto& sample = GetParam();
    testing::MupdfPage page({}, std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + sample.pdf, sample.index);
    const auto raster = page.render(SCALE);
    // The same scale as the raster puts glyph coordinates in raster pixels, which the ink
    // comparison relies on.
    const auto text = extract_page_text(page.ctx(), page.page(), fz_scale(SCALE, SCALE));
    const auto layer = textlayer::make_text_layer(text.glyphs, text.report, raster);

    EXPECT_EQ(textlayer::judge(layer), textlayer::Verdict::sound) << textlayer::verdict_name(textlayer::judge(layer));
    for (const auto& expected : sample.texts) {
        const std::string wanted = _without_spaces(expected);
        // A text has to lie within a single box; one split over two boxes is not found.
        const bool found = std::any_of(layer.boxes.begin(), layer.boxes.end(), [&](const ocr::Detection& d) {
            return _without_spaces(d.text).find(wanted) != std::string::npos;
        });
        EXPECT_TRUE(found) << expected;
    }
    std::size_t checked = 0;
    for (const auto& box : layer.boxes) {
        const Ink ink = _ink(raster, box);
        if (ink.red) continue;  // the seal's own text, and the title it overlaps
        ++checked;
        ASSERT_GE(ink.x1, 0) << box.text << ": no ink";
        EXPECT_NEAR(ink.x0, box.box[0].x, TOLERANCE_PX) << box.text;
        EXPECT_NEAR(ink.x1, box.box[2].x, TOLERANCE_PX) << box.text;
        // Only the vertical centre is compared, because glyph ink rarely fills the full height of
        // its box.
        EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, (box.box[0].y + box.box[2].y) / 2, TOLERANCE_PX) << box.text;
    }
    // Keeps the red exclusion from hollowing out the test: of 25 boxes, at least 225 / 10 = 22
    // must have been measured.
    EXPECT_GE(checked, layer.boxes.size() * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePdfLayer, ::testing::ValuesIn(_sample_pages()), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so the index is used instead of
    // the file name.
    return "Page" + std::to_string(info.index + 1);
});

}  // namespace
}  // namespace tessavel::pdf_convert
