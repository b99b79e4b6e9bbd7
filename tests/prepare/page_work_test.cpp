// The work of a page's drawing measured before it is drawn, on real PDF pages: what it counts
// for paths, glyphs and pictures, and that the repository's sample pages are far within the
// bound that refuses a page.

#include "prepare/mupdf/page_work.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "common/utf8_path.h"
#include "prepare/mupdf/page_budget.h"
#include "prepare/mupdf/page_renderer.h"
#include "prepare/mupdf/zoom_for.h"
#include "tests/support/mupdf_page.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::prepare {
namespace {

// An A4 page at the product's scale, 200 dpi: 1652.8 × 2338.9 pixels, rounded to 1653 × 2339.
constexpr double COLUMNS = 1652.8;
constexpr double ROWS = 2338.9;

std::string _page(const std::string& content, const std::string& resources = "",
                  const std::vector<std::string>& objects = {}) {
    std::vector<std::string> all = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << " + resources + " >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    all.insert(all.end(), objects.begin(), objects.end());
    return testing::pdf_file_bytes(all);
}

double _work_of(testing::MupdfPage& page) {
    return drawing_work(page.ctx(), page.page(), zoom_for(page.ctx(), page.page()));
}

// Ten edges from the page's foot to its head and back, and one along the foot that closes them.
const std::string ACROSS = "0 0 m 50 842 l 100 0 l 150 842 l 200 0 l 250 842 l 300 0 l 350 842 l 400 0 l 450 842 l 500 0 l h";
const std::string HELVETICA = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";

struct WorkCase {
    const char* name;
    std::string pdf;
    double work;  ///< within half a percent
};

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

class PageWork : public ::testing::TestWithParam<WorkCase> {};

TEST_P(PageWork, CountsTheRowsAndPixelsTheDrawingWillStepThrough) {
    testing::MupdfPage page(GetParam().pdf);
    EXPECT_NEAR(_work_of(page), GetParam().work, GetParam().work * 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageWork,
    ::testing::Values(
        // Ten edges of a raster's height each, and one more for every edge.
        WorkCase{"edges_across_the_page_filled", _page(ACROSS + " f"), 10 * ROWS + 11},
        // Both sides of each, and a pen 1.39 pixels wide, and one more, at each end.
        WorkCase{"edges_across_the_page_stroked", _page("0.5 w " + ACROSS + " S"), 20 * ROWS + 11 * 2 * 2.39},
        WorkCase{"edges_below_the_page", _page("0 -50 m 500 -100 l 100 -200 l f"), 2},
        // Dashes of 0.83 pixels and gaps as long: a dash and its gap, two pens, each 1.67 pixels.
        WorkCase{"dashes_down_the_page", _page("[0.3 0.3] 0 d 0.5 w 10 0 m 10 842 l S"),
                 2 * ROWS + 2 * 2.39 + ROWS / 1.667 * 2 * 2 * 2.39},
        WorkCase{"glyphs_beside_the_page", _page("BT /F1 12 Tf 700 400 Td (ABCDEFGHIJ) Tj ET", HELVETICA), 10},
        // Three ems of rows each: 12 points at the page's scale.
        WorkCase{"glyphs_on_the_page", _page("BT /F1 12 Tf 50 400 Td (ABCDEFGHIJ) Tj ET", HELVETICA),
                 10 * (1 + 3 * 12 * 2.7778)},
        WorkCase{"glyphs_drawn_from_their_outlines", _page("BT /F1 100 Tf 50 400 Td (AB) Tj ET", HELVETICA),
                 2 * (1 + 8 * 3 * 100 * 2.7778)},
        WorkCase{"picture_over_the_whole_page",
                 _page("q 595 0 0 842 0 0 cm /Im0 Do Q", "/XObject << /Im0 5 0 R >>",
                       {"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                        "/BitsPerComponent 8 /Length 4 >>\nstream\n\x10\x80\x80\x10\nendstream"}),
                 1 + COLUMNS * ROWS / 48}),
    [](const auto& info) { return std::string(info.param.name); });

struct SamplePage {
    std::string pdf;
    int index;
};

void PrintTo(const SamplePage& p, std::ostream* os) { *os << p.pdf << " page " << p.index + 1; }

std::vector<SamplePage> _sample_pages() {
    std::ifstream in(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/expected.json"));
    const auto expected = nlohmann::json::parse(in);
    std::vector<SamplePage> pages;
    for (const auto& [file, entry] : expected.at("files").items()) {
        if (!file.ends_with(".pdf")) continue;
        for (int i = 0; i < static_cast<int>(entry.at("pages").size()); ++i) pages.push_back({file, i});
    }
    return pages;
}

class SamplePageWork : public ::testing::TestWithParam<SamplePage> {};

// An invoice page's drawing is a few hundredths of a second: its work is far from the bound.
TEST_P(SamplePageWork, IsAHundredthOfTheBoundAtMost) {
    testing::MupdfPage page({}, path_to_utf8(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + GetParam().pdf)),
                            GetParam().index);
    const double work = _work_of(page);
    EXPECT_GT(work, 1000);
    EXPECT_LT(work, MAX_PAGE_WORK / 100);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePageWork, ::testing::ValuesIn(_sample_pages()),
                         [](const auto& info) { return "Page" + std::to_string(info.index); });

}  // namespace
}  // namespace tessavel::prepare
