/*
 * Writes one-page PDFs of known size in points and checks the resolution they are rendered at and
 * the exact pixel size of the resulting JPG. Each case first asks zoom_for about the loaded page,
 * then runs the whole of prepare on the same folder, so a wrong zoom and wrong rounding fail
 * separately. The last test feeds widths straight to zoom_for_width, including ones no division
 * can use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "prepare/mupdf/mupdf_call.h"
#include "prepare/prepare.h"
#include "prepare/mupdf/zoom_for.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
using tessavel::testing::TempFolder;

namespace {

struct PageSizeCase {
    const char* name;
    double width, height;  // points
    int raster_width, raster_height;
    // Expected zoom times 72, as a zoom of 1 is 72 dpi: a width of 1000 points gives 1700 / 1000 *
    // 72 = 122.4.
    double dpi;
};

class RasterSize : public ::testing::TestWithParam<PageSizeCase> {};

TEST_P(RasterSize, PageIsRenderedAtItsScaleToThePixel) {
    const PageSizeCase& c = GetParam();
    TempFolder folder;
    tessavel::testing::write_pdf(folder.path() / "p.pdf", {{c.width, c.height, "size", {}, false}});

    const pc::ContextPtr ctx = pc::create_context();
    const pc::DocumentPtr doc = pc::open_pdf(ctx.get(), folder.path() / "p.pdf");
    const pc::PagePtr page = pc::load_page(ctx.get(), doc.get(), 0);
    EXPECT_NEAR(pc::zoom_for(ctx.get(), page.get()) * 72.0, c.dpi, 0.05);

    const auto result = pc::prepare(folder.path());
    ASSERT_EQ(result.rendered, 1);
    const auto size = tessavel::testing::jpeg_size(result.work_dir / "p_1.jpg");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->first, c.raster_width);
    EXPECT_EQ(size->second, c.raster_height);
}

// A4 portrait is 1653.6 x 2338.6 before rounding; A4 landscape 1700 x 1202.03, which MuPDF's
// outward bbox rounding would make 1203 rows.
INSTANTIATE_TEST_SUITE_P(
    PageSizes, RasterSize,
    ::testing::Values(PageSizeCase{"a4_portrait", 595.28, 841.89, 1654, 2339, 200.0},
                      PageSizeCase{"us_letter", 612, 792, 1700, 2200, 200.0},
                      PageSizeCase{"a4_landscape", 841.89, 595.28, 1700, 1202, 145.39},
                      PageSizeCase{"width_1000", 1000, 1414, 1700, 2404, 122.4},
                      PageSizeCase{"small_card", 288, 144, 800, 400, 200.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomFor, PageWithoutWidthGetsFullResolution) {
    const double base = pc::MAX_DPI / 72.0;
    EXPECT_DOUBLE_EQ(pc::zoom_for_width(0), base);
    EXPECT_DOUBLE_EQ(pc::zoom_for_width(-10), base);
    // NaN compares false with everything, so a plain "width <= 0" test would let it through.
    EXPECT_DOUBLE_EQ(pc::zoom_for_width(std::nan("")), base);
    EXPECT_DOUBLE_EQ(pc::zoom_for_width(612), base);
    // 612 points is where both limits meet, 1700 / 612 * 72 = 200 dpi; past it the width decides,
    // 1700 / 850 = 2.0.
    EXPECT_DOUBLE_EQ(pc::zoom_for_width(850), 2.0);
}

}  // namespace
