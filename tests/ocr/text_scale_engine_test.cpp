// The engine reading a page at the size its text needs (det_text_height): a sample page
// enlarged to twice its size has text twice as high as its 200-dpi render, and read by the rule
// at half the enlarged size, its boxes taken back to the enlarged page and cut from it, it gives
// the known strings the 200-dpi page gives read whole as before, but for one look-alike at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "common/utf8_path.h"
#include "image_io.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "sample_pages.h"
#include "text_accuracy.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

using testing::SamplePage;

struct ScaleCase {
    const char* page;
    const char* label;
    double enlargement;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.label; }

// The sample pages and the two engines, made once for the suite.
struct Readers {
    std::filesystem::path work = tessavel::testing::unique_temp_path("tessavel_text_scale_test");
    std::vector<SamplePage> pages;
    std::unique_ptr<OcrEngine> whole = create_engine();
    std::unique_ptr<OcrEngine> by_text;

    Readers() {
        std::filesystem::create_directories(work);
        pages = testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), work);
        EngineOptions options;
        options.det_text_height = 22;  // the height of the renders' own small text
        by_text = create_engine(options);
    }
    ~Readers() { std::filesystem::remove_all(work); }
};

Readers& _readers() {
    static Readers readers;
    return readers;
}

double _rightmost(const std::vector<Detection>& ds) {
    double right = 0;
    for (const Detection& d : ds) {
        for (const Point& p : d.box) right = std::max(right, p.x);
    }
    return right;
}

class TextScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TextScale, EnlargedPageReadAtTheSizeItsTextNeeds) {
    const ScaleCase& c = GetParam();
    Readers& readers = _readers();
    const auto page = std::find_if(readers.pages.begin(), readers.pages.end(), [&](const SamplePage& p) { return p.name == c.page; });
    ASSERT_NE(page, readers.pages.end());
    const cv::Mat render = testing::read_image(page->image);
    cv::Mat enlarged;
    cv::resize(render, enlarged, cv::Size(), c.enlargement, c.enlargement, cv::INTER_CUBIC);
    const std::filesystem::path file = readers.work / (std::string(c.label) + ".png");
    testing::write_image(file, enlarged, ".png");

    const std::vector<Detection> before = *readers.whole->read(read_page_image(page->image)).detections;
    const std::vector<Detection> scaled = *readers.by_text->read(read_page_image(file)).detections;
    ASSERT_GT(before.size(), 20u);
    const std::string read_before = testing::joined_texts(before);
    const std::string read_scaled = testing::joined_texts(scaled);
    int known_found = 0;
    std::vector<std::string> missed;
    for (const std::string& known : page->texts) {
        if (testing::measure_accuracy({known}, read_before).key_strings < 1) continue;
        ++known_found;
        if (testing::measure_accuracy({known}, read_scaled).key_strings < 1) missed.push_back(known);
    }
    EXPECT_GT(known_found, 10);
    // The crops are cut from a resampled page, so a character may read as its look-alike
    // (叁 as 参); boxes lost or misplaced would miss many.
    EXPECT_LE(missed.size(), 1u) << ::testing::PrintToString(missed) << "\n" << read_scaled;
    // The boxes are the enlarged page's: the text spans it as the render's spans the render.
    EXPECT_NEAR(_rightmost(scaled), _rightmost(before) * c.enlargement, 0.02 * enlarged.cols);
}

INSTANTIATE_TEST_SUITE_P(Pages, TextScale,
                         ::testing::Values(ScaleCase{"电子发票_办公用品_1.jpg", "e_invoice_twice", 2.0},
                                           ScaleCase{"增值税普通发票_旧版.jpg", "older_vat_form_twice", 2.0}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessavel::ocr
