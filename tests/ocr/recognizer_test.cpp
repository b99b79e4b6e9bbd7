// The recogniser with its real network: batches read on several threads give what one
// thread gives, groups read in one pass give what each group gives alone, and a failure on any
// batch reaches the caller.

#include "ocr/text_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include <opencv2/imgcodecs.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/engine_options.h"
#include "ocr/page_transform.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "image_io.h"

namespace tessavel::ocr {
namespace {

// The runtime and the page's crops are built once per suite and shared by its tests, which only
// read them. Recognisers are made afresh in the tests, so worker count and decoder can vary over
// the same crops.
class RecognizerWorkers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runtime_ = new OrtRuntime(options().runtime_library, 2);
        const cv::Mat page = testing::read_image(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" /
                                                 path_from_utf8("医疗收费票据_明细.png"));
        ASSERT_FALSE(page.empty());
        // The detector is needed only to find the boxes; being local, it is gone before
        // `TearDownTestSuite` deletes the runtime it was built on.
        TextDetector detector(*runtime_, options().model_dir / "ch_PP-OCRv4_det_infer.onnx");
        crops_ = new std::vector<cv::Mat>;
        // Crops keep the detector's order, and their index here is the crop number used in the
        // splits and failure messages.
        for (const ScoredQuad& box : detector.detect(page, options().det_side_limit)) {
            crops_->push_back(crop_quad(page, box.quad));
        }
    }
    static void TearDownTestSuite() {
        delete crops_;
        delete runtime_;
    }
    static const EngineOptions& options() {
        static const EngineOptions o;
        return o;
    }
    // Everything but the worker count and the decoder comes from the engine's default options, so
    // two recognisers made here differ in nothing else.
    static TextRecognizer recognizer(int workers, const CtcDecoder& decoder) {
        const EngineOptions& o = options();
        return TextRecognizer(*runtime_, o.model_dir / "ch_PP-OCRv4_rec_infer.onnx", decoder,
                              {o.rec_height, o.rec_min_width, o.rec_max_width, o.rec_batch, workers});
    }
    static CtcDecoder keys() { return CtcDecoder::load(options().model_dir / "ppocr_keys_v1.txt"); }

    static inline OrtRuntime* runtime_ = nullptr;
    static inline std::vector<cv::Mat>* crops_ = nullptr;
};

TEST_F(RecognizerWorkers, ReadWhatOneThreadReads) {
    ASSERT_GT(crops_->size(), 20u);
    const std::vector<RecognizedText> alone = recognizer(1, keys()).recognize(*crops_);
    for (int workers : {2, 3, 64}) {
        const std::vector<RecognizedText> together = recognizer(workers, keys()).recognize(*crops_);
        ASSERT_EQ(together.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(together[i].text, alone[i].text) << workers << " workers, crop " << i;
            // Texts must match exactly, but scores may differ by 1e-5 between recognisers with
            // different worker counts.
            EXPECT_NEAR(together[i].score, alone[i].score, 1e-5) << workers << " workers, crop " << i;
        }
    }
    // No crops is valid input even with several workers: the result is empty and nothing is
    // thrown.
    EXPECT_TRUE(recognizer(3, keys()).recognize({}).empty());
}

// Groups of the page's crops, as a split of the crops' indices.
struct GroupsCase {
    const char* name;
    std::vector<std::vector<std::size_t>> (*split)(const std::vector<cv::Mat>& crops);
};

// Needs at least 12 crops, or `order.begin() + 12` runs past the end. Indices are sorted by
// falling width, ties staying in page order: widths 50, 200, 120 give 1, 2, 0. The first 12 stay
// in that order, while the rest are put back in page order.
std::vector<std::vector<std::size_t>> _widest_and_rest(const std::vector<cv::Mat>& crops) {
    std::vector<std::size_t> order(crops.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return crops[a].cols > crops[b].cols; });
    std::vector<std::size_t> rest(order.begin() + 12, order.end());
    std::sort(rest.begin(), rest.end());
    return {std::vector<std::size_t>(order.begin(), order.begin() + 12), rest};
}

// Crops 0, 3, 6 go to the first group, 1, 4, 7 to the second and 2, 5, 8 to the third, so
// neighbours on the page land in different groups.
std::vector<std::vector<std::size_t>> _alternate_three(const std::vector<cv::Mat>& crops) {
    std::vector<std::vector<std::size_t>> groups(3);
    for (std::size_t i = 0; i < crops.size(); ++i) groups[i % 3].push_back(i);
    return groups;
}

// Needs at least one crop, as `crops.size() - 1` would wrap round on an empty list. The empty
// group sits in the middle, so dropping it from the results would change their count and shift the
// last group.
std::vector<std::vector<std::size_t>> _odd_one_and_empty(const std::vector<cv::Mat>& crops) {
    std::vector<std::size_t> rest(crops.size() - 1);
    std::iota(rest.begin(), rest.end(), 1);
    return {{0}, {}, rest};
}

// `WithParamInterface` adds the parameter without a second `Test` base, which `TestWithParam`
// would bring in. GoogleTest runs the inherited suite set-up again for this suite, giving it its
// own runtime and crops.
class RecognizerGroups : public RecognizerWorkers, public ::testing::WithParamInterface<GroupsCase> {};

// Same batches, same network inputs: texts and scores to the last bit.
TEST_P(RecognizerGroups, ReadWhatEachGroupReadsAlone) {
    // Also guards the split functions, which index into the crops without checking how many there
    // are.
    ASSERT_GT(crops_->size(), 20u);
    const std::vector<std::vector<std::size_t>> split = GetParam().split(*crops_);
    std::vector<std::vector<cv::Mat>> groups;
    for (const std::vector<std::size_t>& indices : split) {
        groups.emplace_back();
        // Copying a `cv::Mat` copies only its header, so the groups share their pixels with
        // `crops_`.
        for (std::size_t i : indices) groups.back().push_back((*crops_)[i]);
    }
    TextRecognizer reader = recognizer(2, keys());
    const std::vector<std::vector<RecognizedText>> together = reader.recognize_groups(groups);
    ASSERT_EQ(together.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The same reader serves both sides, so grouping is the only difference and scores can be
        // compared for equality.
        const std::vector<RecognizedText> alone = reader.recognize(groups[g]);
        ASSERT_EQ(together[g].size(), alone.size()) << "group " << g;
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(together[g][k].text, alone[k].text) << "group " << g << ", crop " << split[g][k];
            EXPECT_EQ(together[g][k].score, alone[k].score) << "group " << g << ", crop " << split[g][k];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Splits, RecognizerGroups,
                         ::testing::Values(GroupsCase{"widest_twelve_and_the_rest", _widest_and_rest},
                                           GroupsCase{"every_third_crop", _alternate_three},
                                           GroupsCase{"one_crop_an_empty_group_and_the_rest", _odd_one_and_empty}),
                         [](const auto& info) { return std::string(info.param.name); });

// A crop read alone, padded to its batch's width, reads as it does beside its neighbour: the
// network reads each crop of a batch on its own, the padding is all they share.
TEST_F(RecognizerWorkers, ACropPaddedToItsBatchsWidthReadsAsInTheBatch) {
    ASSERT_GT(crops_->size(), 20u);
    TextRecognizer reader = recognizer(2, keys());
    const std::vector<RecognizedText> together = reader.recognize(*crops_);
    int padded = 0;
    const EngineOptions& o = options();
    const auto width_of = [&](std::size_t i) { return width_at_height((*crops_)[i].size(), o.rec_height, o.rec_max_width); };
    // The batches are worked out here from the same crops and batch size that `recognize` was
    // given. The comparison holds only while both arrive at the same batches, since the padding
    // width is taken from them.
    for (const std::vector<std::size_t>& batch : batches_by_width(*crops_, o.rec_batch)) {
        if (batch.size() < 2) continue;
        int width = 0;
        // The batch is as wide as its widest crop: with widths 180 and 240, both crops are read
        // alone at 240, and only the first counts as padded.
        for (std::size_t i : batch) width = std::max(width, width_of(i));
        for (std::size_t i : batch) {
            const std::vector<cv::Mat> alone[] = {{(*crops_)[i]}};
            // One width per group; here there is one group holding one crop, hence the two
            // `front()` calls on the result.
            const int pad[] = {width};
            const RecognizedText read = reader.recognize_groups(alone, pad).front().front();
            EXPECT_EQ(read.text, together[i].text) << "crop " << i;
            EXPECT_EQ(read.score, together[i].score) << "crop " << i;
            padded += width_of(i) < width;
        }
    }
    // Without this the test could pass having compared no padded crop, for instance if every batch
    // held crops of equal width.
    EXPECT_GT(padded, 0);
}

TEST_F(RecognizerWorkers, AFailingBatchIsTheCallersError) {
    // More keys than the network has classes: every batch fails once it has run.
    const CtcDecoder too_many(std::vector<std::string>(10000, "字"));
    TextRecognizer workers = recognizer(3, too_many);
    // An exception that escapes a thread's own function ends the process, so an error raised on a
    // worker has to be carried over to the thread that called `recognize`.
    try {
        workers.recognize(*crops_);
        FAIL() << "no error";
    } catch (const OcrError& e) {
        // The message must name the character table, so an `OcrError` with some other cause does
        // not pass.
        EXPECT_NE(std::string(e.what()).find("字符表"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tessavel::ocr
