// The detector with its real network keeps its buffers from call to call: a detector that has
// read larger and smaller inputs, whole and in strips, finds on each what a new one finds, to
// the last bit.

#include "ocr/text_detector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "ocr/engine_options.h"
#include "image_io.h"

namespace tessavel::ocr {
namespace {

struct DetectorInput {
    const char* name;
    const char* file;
    cv::Rect part;  ///< of the image; empty: all of it
};

// Against a strip size of 1.2 megapixels: the medical page is read in strips, its top half
// whole; the phone photo's input has more pixels than a strip, so its buffers are given back.
const DetectorInput INPUTS[] = {
    {"medical_page_in_strips", "医疗收费票据_明细.png", {}},
    {"top_half_whole", "医疗收费票据_明细.png", {0, 0, 1654, 580}},
    {"phone_photo_beyond_a_strip", "电子发票_手机拍照.jpg", {}},
    {"old_vat_page_in_strips", "增值税普通发票_旧版.jpg", {}},
    {"lower_left_corner_whole", "增值税普通发票_旧版.jpg", {0, 700, 900, 402}},
};

constexpr long long STRIP_PIXELS = 1'200'000;

cv::Mat _image(const DetectorInput& input) {
    const cv::Mat image =
        testing::read_image(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8(input.file));
    if (image.empty()) throw std::runtime_error(std::string("no sample ") + input.file);
    return input.part.empty() ? image : image(input.part).clone();
}

std::string _differences(const std::vector<ScoredQuad>& got, const std::vector<ScoredQuad>& want) {
    if (got.size() != want.size()) return std::to_string(got.size()) + " boxes, not " + std::to_string(want.size());
    std::string out;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (got[i].quad != want[i].quad || got[i].score != want[i].score) out += "box " + std::to_string(i) + " ";
    }
    return out;
}

TEST(DetectorReuse, EveryInputFindsWhatANewDetectorFinds) {
    const EngineOptions options;
    OrtRuntime runtime(options.runtime_library, 2);
    const std::filesystem::path model = options.model_dir / "ch_PP-OCRv4_det_infer.onnx";
    std::vector<std::vector<ScoredQuad>> fresh;
    for (const DetectorInput& input : INPUTS) {
        fresh.push_back(TextDetector(runtime, model, STRIP_PIXELS).detect(_image(input), options.det_side_limit));
        ASSERT_GT(fresh.back().size(), 5u) << input.name;
    }
    // Each input after a larger and after a smaller one: forwards, then backwards.
    TextDetector reused(runtime, model, STRIP_PIXELS);
    const std::size_t count = std::size(INPUTS);
    for (std::size_t step = 0; step < 2 * count; ++step) {
        const std::size_t i = step < count ? step : 2 * count - 1 - step;
        EXPECT_EQ(_differences(reused.detect(_image(INPUTS[i]), options.det_side_limit), fresh[i]), "")
            << INPUTS[i].name << ", step " << step;
    }
}

}  // namespace
}  // namespace tessavel::ocr
