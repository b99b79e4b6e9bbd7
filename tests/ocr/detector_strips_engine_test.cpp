// The engine with its real models on inputs large enough to be detected in strips, against the
// same engine reading each input whole: a full A4 page and the phone photo read the same texts
// in the same places, and on a generated 4000×3000 photo the strips miss no known string the
// whole finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "ocr/text_detector.h"
#include "image_io.h"
#include "photo_variant.h"
#include "sample_pages.h"
#include "text_accuracy.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

using testing::SamplePage;

// Boxes of one text found at places this close, in pixels of the page (the network reads the
// cut's neighbourhood with other context, so a box edge may move by a pixel of its map).
constexpr double BOX_TOLERANCE = 6.0;

struct LargeInput {
    const char* name;
    std::filesystem::path (*make)(const std::vector<SamplePage>& pages, const std::filesystem::path& work);
    bool same_texts;  ///< else: no known string of the whole is missed
};

void PrintTo(const LargeInput& input, std::ostream* os) { *os << input.name; }

const SamplePage& _page(const std::vector<SamplePage>& pages, const std::string& name) {
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const SamplePage& p) { return p.name == name; });
    if (it == pages.end()) throw std::runtime_error("no sample page " + name);
    return *it;
}

class StripsAgainstWhole : public ::testing::TestWithParam<LargeInput> {
protected:
    static void SetUpTestSuite() {
        work_ = new std::filesystem::path(tessavel::testing::unique_temp_path("tessavel_strips_test"));
        std::filesystem::create_directories(*work_);
        pages_ = new std::vector<SamplePage>(testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), *work_));
        EngineOptions whole;
        whole.det_strip_pixels = 1LL << 40;
        whole_ = create_engine(whole).release();
        strips_ = create_engine().release();
    }
    static void TearDownTestSuite() {
        delete strips_;
        delete whole_;
        delete pages_;
        std::filesystem::remove_all(*work_);
        delete work_;
    }

    static std::filesystem::path* work_;
    static std::vector<SamplePage>* pages_;
    static OcrEngine* whole_;
    static OcrEngine* strips_;
};

std::filesystem::path* StripsAgainstWhole::work_ = nullptr;
std::vector<SamplePage>* StripsAgainstWhole::pages_ = nullptr;
OcrEngine* StripsAgainstWhole::whole_ = nullptr;
OcrEngine* StripsAgainstWhole::strips_ = nullptr;

std::vector<std::string> _texts(const std::vector<Detection>& ds) {
    std::vector<std::string> texts;
    for (const Detection& d : ds) texts.push_back(d.text);
    return texts;
}

double _farthest_corner(const Detection& a, const Detection& b) {
    double farthest = 0;
    for (std::size_t i = 0; i < std::min(a.box.size(), b.box.size()); ++i) {
        farthest = std::max({farthest, std::abs(a.box[i].x - b.box[i].x), std::abs(a.box[i].y - b.box[i].y)});
    }
    return farthest;
}

TEST_P(StripsAgainstWhole, ReadWhatTheWholeReads) {
    const LargeInput& input = GetParam();
    const std::filesystem::path image = input.make(*pages_, *work_);
    // Large enough to be cut, or the comparison shows nothing.
    const cv::Mat picture = testing::read_image(image);
    ASSERT_GT(detector_input_size(picture.size(), EngineOptions{}.det_side_limit).area(), DEFAULT_DET_STRIP_PIXELS);

    const PageImage page = read_page_image(image);
    const std::vector<Detection> whole = *whole_->read(page).detections;
    const std::vector<Detection> strips = *strips_->read(page).detections;
    ASSERT_GT(whole.size(), 20u);
    if (input.same_texts) {
        ASSERT_EQ(_texts(strips), _texts(whole));
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_LE(_farthest_corner(strips[i], whole[i]), BOX_TOLERANCE) << whole[i].text;
        }
        return;
    }
    const std::string read_whole = testing::joined_texts(whole);
    const std::string read_strips = testing::joined_texts(strips);
    for (const std::string& known : _page(*pages_, "电子发票_办公用品_1.jpg").texts) {
        if (testing::measure_accuracy({known}, read_whole).key_strings < 1) continue;
        EXPECT_EQ(testing::measure_accuracy({known}, read_strips).key_strings, 1) << known;
    }
}

std::filesystem::path _full_a4_list_page(const std::vector<SamplePage>& pages, const std::filesystem::path&) {
    return _page(pages, "电子发票_销货清单_2.jpg").image;
}

std::filesystem::path _phone_photo(const std::vector<SamplePage>& pages, const std::filesystem::path&) {
    return _page(pages, "电子发票_手机拍照.jpg").image;
}

std::filesystem::path _photo_of_a4_sheet(const std::vector<SamplePage>& pages, const std::filesystem::path& work) {
    const cv::Mat sheet = testing::on_a4_sheet(testing::read_image(_page(pages, "电子发票_办公用品_1.jpg").image));
    const std::filesystem::path file = work / "photo_4000x3000.jpg";
    testing::write_image(file, testing::make_photo_variant(sheet), ".jpg", {cv::IMWRITE_JPEG_QUALITY, 88});
    return file;
}

INSTANTIATE_TEST_SUITE_P(Inputs, StripsAgainstWhole,
                         ::testing::Values(LargeInput{"full_a4_list_page", _full_a4_list_page, true},
                                           LargeInput{"phone_photo", _phone_photo, true},
                                           LargeInput{"photo_of_an_a4_sheet", _photo_of_a4_sheet, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
