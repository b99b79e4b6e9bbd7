// The repository's sample PDFs (Qt-written, real embedded fonts) prepared as the product
// prepares them: every page JPG decodes as before and carries a sound text layer whose boxes
// hold the printed texts where the JPG shows them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "tests/support/jpeg_fixture.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "textlayer/ink_check.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace tessavel::prepare {
namespace {

namespace fs = std::filesystem;

// Largest distance, in JPG pixels, between an edge or centre of a text box and that of the ink
// found for it.
constexpr double TOLERANCE_PX = 4;

struct SamplePage {
    std::string pdf;
    int index = 0;
    std::string page_name;
    std::vector<std::string> texts;
};

// Flattens expected.json into one entry per PDF page: "files" gives the page names of each PDF in
// order, and "pages" gives the texts printed on each. A missing key throws from at(). It runs when
// the tests are registered, before any suite is set up, and again inside the fixture.
std::vector<SamplePage> _sample_pages() {
    std::ifstream in(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/expected.json"));
    const auto expected = nlohmann::json::parse(in);
    std::vector<SamplePage> pages;
    for (const auto& [file, entry] : expected.at("files").items()) {
        // The size check comes first because size() - 4 would wrap round for a shorter name. The
        // comparison is case-sensitive.
        if (file.size() < 4 || file.substr(file.size() - 4) != ".pdf") continue;
        int index = 0;
        for (const auto& page : entry.at("pages")) {
            const std::string name = page.get<std::string>();
            pages.push_back(
                {file, index++, name, expected.at("pages").at(name).at("texts").get<std::vector<std::string>>()});
        }
    }
    return pages;
}

// Drops whitespace by code point, not by byte, so no multi-byte character is cut. Both the
// expected text and the box text pass through it, which makes spacing differences irrelevant to
// the search.
std::string _without_spaces(const std::string& text) {
    std::string out;
    for (char32_t c : decode_utf8(text)) {
        if (!is_whitespace(c)) append_utf8(out, c);
    }
    return out;
}

struct Ink {
    // Starts as an empty box turned inside out, so the first ink pixel sets all four sides through
    // min and max. x1 and y1 are exclusive, and x1 still at -1 means that no ink was found.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool red = false;  ///< the red seal reaches into the box
};

// The bounding box of ink in the rows of `box`, from a little left of it to a little
// right of it: text that runs on past an edge, or starts well inside, shows.
Ink _ink(const textlayer::RasterView& r, const ocr::Detection& box) {
    Ink ink;
    // Must exceed the tolerance, or an overrun could never be seen as one: with 4 + 2 = 6, ink
    // running past a left edge at 100 can be found as far out as 94, which is 6 off and fails.
    const int margin = static_cast<int>(TOLERANCE_PX) + 2;
    const int x0 = std::max(0, static_cast<int>(box.box[0].x) - margin);
    const int x1 = std::min(r.width, static_cast<int>(box.box[2].x) + 1 + margin);
    // Rows get no margin, so that ink of the lines above and below is not taken for this box's.
    const int y0 = std::max(0, static_cast<int>(box.box[0].y)),
              y1 = std::min(r.height, static_cast<int>(box.box[2].y) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The row offset is widened before the multiplication, so a large raster can't
            // overflow int.
            const unsigned char* px = r.samples + static_cast<std::ptrdiff_t>(y) * r.stride + x * r.components;
            // Red must lead both green and blue by more than 80, which grey and black pixels never
            // do. A red pixel can still count as ink below, so the caller has to look at this flag
            // before it trusts the bounds.
            if (px[0] - px[1] > 80 && px[0] - px[2] > 80) ink.red = true;
            // A weighted brightness with green counted twice; white gives 255 and is no ink, black
            // gives 0.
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

// The sample PDFs, prepared once for all pages.
class SamplePdfLayer : public ::testing::TestWithParam<SamplePage> {
protected:
    // gtest calls this once per suite, before its first test. The preparation is shared, so tests
    // must leave the folder's contents as they found them.
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder("samples");
        for (const auto& page : _sample_pages()) {
            const fs::path source = path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + page.pdf);
            // A PDF of several pages is listed once per page; the later copies are skipped instead
            // of failing.
            fs::copy_file(source, folder_->path() / path_from_utf8(page.pdf), fs::copy_options::skip_existing);
        }
        result_ = prepare::prepare(folder_->path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path page_path(const SamplePage& page) { return result_.work_dir / path_from_utf8(page.page_name); }

    // Static because gtest builds a new fixture object for each test. The suite owns the folder
    // from SetUpTestSuite to TearDownTestSuite.
    static inline testing::TempFolder* folder_ = nullptr;
    static inline prepare::PrepareResult result_;
};

TEST_P(SamplePdfLayer, JpgDecodesAndCarriesASoundLayerWithThePrintedTextsWhereTheyShow) {
    const auto& sample = GetParam();
    const std::string bytes = testing::read_bytes(page_path(sample));
    const testing::Bytes jpeg(bytes.begin(), bytes.end());
    int width = 0, height = 0;
    const auto pixels = testing::decode_jpeg(jpeg, &width, &height);
    ASSERT_TRUE(pixels.has_value());
    const auto layer = textlayer::read_text_layer(jpeg);
    ASSERT_TRUE(layer.has_value());
    EXPECT_EQ(layer->width, static_cast<std::uint32_t>(width));
    EXPECT_EQ(layer->height, static_cast<std::uint32_t>(height));
    // A view into the decoded pixels, three bytes each with no row padding; pixels must outlive
    // it.
    const textlayer::RasterView raster{pixels->data(), width, height, width * 3, 3};

    EXPECT_EQ(textlayer::judge(*layer), textlayer::Verdict::sound) << textlayer::verdict_name(textlayer::judge(*layer));
    for (const auto& expected : sample.texts) {
        const std::string wanted = _without_spaces(expected);
        // Containment, not equality: one box may hold more than the expected text, such as a label
        // before its value.
        const bool found = std::any_of(layer->boxes.begin(), layer->boxes.end(), [&](const ocr::Detection& d) {
            return _without_spaces(d.text).find(wanted) != std::string::npos;
        });
        EXPECT_TRUE(found) << expected;
    }
    std::size_t checked = 0;
    for (const auto& box : layer->boxes) {
        const Ink ink = _ink(raster, box);
        if (ink.red) continue;  // the seal's own text, and the title it overlaps
        ++checked;
        // Has to stop the test here, as the bounds compared below mean nothing when no ink was
        // found.
        ASSERT_GE(ink.x1, 0) << box.text << ": no ink";
        EXPECT_NEAR(ink.x0, box.box[0].x, TOLERANCE_PX) << box.text;
        EXPECT_NEAR(ink.x1, box.box[2].x, TOLERANCE_PX) << box.text;
        EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, (box.box[0].y + box.box[2].y) / 2, TOLERANCE_PX) << box.text;
    }
    // Keeps the skip above from hollowing out the test: at most about a tenth of the boxes may
    // touch red. With 25 boxes, 25 * 9 / 10 gives 22 that must have been checked.
    EXPECT_GE(checked, layer->boxes.size() * 9 / 10);
}

// A plain TEST_F on a parameterized fixture, so GetParam() must not be called here; the pages are
// listed again instead. Nothing may be rendered anew, and the work folder's snapshot must stay the
// same.
TEST_F(SamplePdfLayer, SecondPreparationReusesThePagesWithTheirLayers) {
    const auto before = testing::snapshot(result_.work_dir);
    const auto again = prepare::prepare(folder_->path());
    EXPECT_EQ(again.rendered, 0);
    EXPECT_EQ(again.reused, result_.rendered + result_.reused);
    EXPECT_EQ(testing::snapshot(result_.work_dir), before);
    for (const auto& page : _sample_pages()) {
        const std::string bytes = testing::read_bytes(page_path(page));
        EXPECT_TRUE(textlayer::read_text_layer(testing::Bytes(bytes.begin(), bytes.end())).has_value())
            << page.page_name;
    }
}

// Tests are numbered from 1, since gtest allows only ASCII letters, digits and underscores in
// these names.
INSTANTIATE_TEST_SUITE_P(Samples, SamplePdfLayer, ::testing::ValuesIn(_sample_pages()),
                         [](const auto& info) { return "Page" + std::to_string(info.index + 1); });

}  // namespace
}  // namespace tessavel::prepare
