// The networks rewritten for the CPU, as the engine loads them, against the networks as
// shipped, on real pages: the same boxes, the same texts, the same line orientations.

#include <gtest/gtest.h>

#include <memory>

#include "common/utf8_path.h"
#include "ocr/angle_classifier.h"
#include "ocr/engine_options.h"
#include "ocr/image_loader.h"
#include "ocr/model_files.h"
#include "ocr/ort_session.h"
#include "ocr/page_image.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "ocr/text_recognizer.h"

namespace tessavel::ocr {
namespace {

// One full set of networks, built in one go by open() from a single NetworkFiles, so shipped and
// rewritten files never mix within a set.
struct Networks {
    TextDetector detector;
    TextRecognizer recognizer;
    AngleClassifier classifier;
};

// Both sets are loaded once and shared by the tests of all the pages, so a test must leave them as
// it found them.
class FusedNetworks : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        const EngineOptions options;
        // The runtime comes first because open() dereferences runtime_ for each network it builds.
        runtime_ = new OrtRuntime(options.runtime_library, 2);
        shipped_ = open(SHIPPED_NETWORKS).release();
        fused_ = open(FUSED_NETWORKS).release();
    }
    static void TearDownTestSuite() {
        // Tear down in the reverse order of setup: both sets were built on *runtime_, so it goes
        // last.
        delete fused_;
        delete shipped_;
        delete runtime_;
    }

    // Only the network files differ between two calls. The keys and the recognizer parameters are
    // the same, so a difference in the results comes from the networks themselves.
    static std::unique_ptr<Networks> open(const NetworkFiles& files) {
        const EngineOptions options;
        const RecognizerParams params{options.rec_height, options.rec_min_width, options.rec_max_width,
                                      options.rec_batch};
        return std::unique_ptr<Networks>(new Networks{
            TextDetector(*runtime_, options.model_dir / files.detector),
            TextRecognizer(*runtime_, options.model_dir / files.recognizer,
                           CtcDecoder::load(options.model_dir / KEY_FILE), params),
            AngleClassifier(*runtime_, options.model_dir / files.angle_classifier)});
    }

    // Raw pointers that own their objects: SetUpTestSuite releases them from open()'s unique_ptr
    // and TearDownTestSuite deletes them, leaving nothing to static destruction.
    static inline OrtRuntime* runtime_ = nullptr;
    static inline Networks* shipped_ = nullptr;
    static inline Networks* fused_ = nullptr;
};

TEST_P(FusedNetworks, ReadAPageAsTheShippedOnesDo) {
    const std::filesystem::path file = path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8(GetParam());
    const EngineOptions options;
    const cv::Mat page = decode_image(read_file_bytes(file), GetParam(), options.max_pixels);

    const std::vector<ScoredQuad> boxes = shipped_->detector.detect(page, options.det_side_limit);
    const std::vector<ScoredQuad> fused_boxes = fused_->detector.detect(page, options.det_side_limit);
    // Without a minimum, two detectors that both found nothing would agree and the test would
    // pass.
    ASSERT_GT(boxes.size(), 20u);
    ASSERT_EQ(fused_boxes.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Boxes are paired by index, so their order must match too. Each coordinate may move
            // by one pixel: 100.0 against 100.9 passes, against 101.2 it fails.
            EXPECT_NEAR(fused_boxes[i].quad[k].x, boxes[i].quad[k].x, 1.0) << i;
            EXPECT_NEAR(fused_boxes[i].quad[k].y, boxes[i].quad[k].y, 1.0) << i;
        }
    }

    std::vector<cv::Mat> crops;
    // Both recognizers and both classifiers get crops cut from the shipped boxes, so a small shift
    // in detection cannot show up as a difference in text or orientation.
    for (const ScoredQuad& b : boxes) crops.push_back(crop_quad(page, b.quad));
    const std::vector<RecognizedText> texts = shipped_->recognizer.recognize(crops);
    const std::vector<RecognizedText> fused_texts = fused_->recognizer.recognize(crops);
    ASSERT_EQ(fused_texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(fused_texts[i].text, texts[i].text) << i;
        EXPECT_NEAR(fused_texts[i].score, texts[i].score, 1e-3) << i;
    }

    const std::vector<float> flipped = shipped_->classifier.upside_down(crops);
    const std::vector<float> fused_flipped = fused_->classifier.upside_down(crops);
    ASSERT_EQ(fused_flipped.size(), flipped.size());
    for (std::size_t i = 0; i < flipped.size(); ++i) EXPECT_NEAR(fused_flipped[i], flipped[i], 1e-3) << i;
}

INSTANTIATE_TEST_SUITE_P(SamplePages, FusedNetworks,
                         ::testing::Values("增值税普通发票_旧版.jpg", "电子发票_手机拍照.jpg", "医疗收费票据_明细.png",
                                           "非税收入票据.png"),
                         [](const auto& info) {
                             // Test names must be ASCII and unique, so the Chinese file names are
                             // mapped by a telling part. The last name is the fallback: a second
                             // file matching none of the three parts would repeat it.
                             const std::string name = info.param;
                             return name.find("旧版") != std::string::npos     ? std::string("older_vat_scan")
                                    : name.find("拍照") != std::string::npos ? std::string("phone_photo")
                                    : name.find("医疗") != std::string::npos ? std::string("medical_fee_page")
                                                                             : std::string("fee_receipt");
                         });

}  // namespace
}  // namespace tessavel::ocr
