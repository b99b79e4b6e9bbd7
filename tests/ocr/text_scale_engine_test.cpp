// The engine reading a page at the size its text needs (det_text_height): a sample page
// enlarged to twice its size has text twice as high as its 200-dpi render, and read by the rule
// at half the enlarged size, its boxes taken back to the enlarged page and cut from it, it gives
// the known strings the 200-dpi page gives read whole as before, but for one look-alike at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

class TextScale : public ::testing::TestWithParam<ScaleCase> {
protected:
    static void SetUpTestSuite() {
        work_ = new std::filesystem::path(tessavel::testing::unique_temp_path("tessavel_text_scale_test"));
        std::filesystem::create_directories(*work_);
        pages_ = new std::vector<SamplePage>(testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), *work_));
        whole_ = create_engine().release();
        EngineOptions by_text;
        by_text.det_text_height = 22;  // the height of the renders' own small text
        by_text_ = create_engine(by_text).release();
    }
    static void TearDownTestSuite() {
        delete by_text_;
        delete whole_;
        delete pages_;
        std::filesystem::remove_all(*work_);
        delete work_;
    }

    static std::filesystem::path* work_;
    static std::vector<SamplePage>* pages_;
    static OcrEngine* whole_;
    static OcrEngine* by_text_;
};

std::filesystem::path* TextScale::work_ = nullptr;
std::vector<SamplePage>* TextScale::pages_ = nullptr;
OcrEngine* TextScale::whole_ = nullptr;
OcrEngine* TextScale::by_text_ = nullptr;

std::string _joined(const std::vector<Detection>& ds) {
    std::string out;
    for (const Detection& d : ds) out += d.text + "\n";
    return out;
}

TEST_P(TextScale, EnlargedPageReadAtTheSizeItsTextNeeds) {
    const ScaleCase& c = GetParam();
    const auto page = std::find_if(pages_->begin(), pages_->end(), [&](const SamplePage& p) { return p.name == c.page; });
    ASSERT_NE(page, pages_->end());
    const cv::Mat render = testing::read_image(page->image);
    cv::Mat enlarged;
    cv::resize(render, enlarged, cv::Size(), c.enlargement, c.enlargement, cv::INTER_CUBIC);
    const std::filesystem::path file = *work_ / (std::string(c.label) + ".png");
    testing::write_image(file, enlarged, ".png");

    const std::vector<Detection> before = *whole_->read(read_page_image(page->image)).detections;
    const std::vector<Detection> scaled = *by_text_->read(read_page_image(file)).detections;
    ASSERT_GT(before.size(), 20u);
    const std::string read_before = _joined(before);
    const std::string read_scaled = _joined(scaled);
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
    double right = 0;
    for (const Detection& d : scaled) {
        for (const Point& p : d.box) right = std::max(right, p.x);
    }
    double right_before = 0;
    for (const Detection& d : before) {
        for (const Point& p : d.box) right_before = std::max(right_before, p.x);
    }
    EXPECT_NEAR(right, right_before * c.enlargement, 0.02 * enlarged.cols);
}

INSTANTIATE_TEST_SUITE_P(Pages, TextScale,
                         ::testing::Values(ScaleCase{"电子发票_办公用品_1.jpg", "e_invoice_twice", 2.0},
                                           ScaleCase{"增值税普通发票_旧版.jpg", "older_vat_form_twice", 2.0}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessavel::ocr
