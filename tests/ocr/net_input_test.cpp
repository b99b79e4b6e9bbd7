#include "ocr/net_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/error.h"

namespace tessavel::ocr {
namespace {

// Line crops and detector inputs, the latter large enough to be normalised on several cores,
// written into a buffer still holding an earlier input: every value is (pixel / 255 - mean) /
// stddev in its channel's plane, the rest of each row zero, and nothing outside the item touched.
struct NormaliseCase {
    const char* name;
    cv::Size size;
    int width;
};

class WriteNormalized : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(WriteNormalized, FillsThreePlanesOverWhatTheBufferHeld) {
    const NormaliseCase& c = GetParam();
    cv::Mat image(c.size, CV_8UC3);
    cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(256));
    const cv::Scalar mean(0.485, 0.456, 0.406);
    const cv::Scalar stddev(0.229, 0.224, 0.225);
    const std::size_t plane = static_cast<std::size_t>(c.size.height) * c.width;
    // An earlier image of the batch before the item, the next one after it, and stale values
    // of an earlier input where the item goes.
    std::vector<float> batch(2 + 3 * plane + 2, std::numeric_limits<float>::quiet_NaN());
    batch[0] = 7.0f;
    batch[1] = 8.0f;
    batch[2 + 3 * plane] = 9.0f;
    batch[3 + 3 * plane] = 10.0f;
    write_normalized(image, c.width, mean, stddev, std::span(batch).subspan(2, 3 * plane));
    EXPECT_EQ(batch[0], 7.0f);
    EXPECT_EQ(batch[1], 8.0f);
    EXPECT_EQ(batch[2 + 3 * plane], 9.0f);
    EXPECT_EQ(batch[3 + 3 * plane], 10.0f);
    std::size_t wrong = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const float scale = static_cast<float>(1.0 / (255.0 * stddev[ch]));
        const float shift = static_cast<float>(-mean[ch] / stddev[ch]);
        for (int y = 0; y < c.size.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const float want = x < c.size.width ? image.at<cv::Vec3b>(y, x)[ch] * scale + shift : 0.0f;
                if (batch[2 + ch * plane + static_cast<std::size_t>(y) * c.width + x] != want) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WriteNormalized,
    ::testing::Values(NormaliseCase{"line_crop_padded", {150, 48}, 200},
                      NormaliseCase{"line_crop_exact", {96, 48}, 96},
                      NormaliseCase{"detector_input_on_several_cores", {1664, 1056}, 1664},
                      NormaliseCase{"detector_input_padded_on_several_cores", {1600, 1056}, 1664},
                      NormaliseCase{"one_tall_column", {1, 3000}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A buffer of another size than the item, or an image wider than the item, is refused before
// anything is written.
struct MismatchCase {
    const char* name;
    cv::Size size;
    int width;
    std::size_t values;
};

class WriteNormalizedRefuses : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(WriteNormalizedRefuses, WritingNothing) {
    const MismatchCase& c = GetParam();
    const cv::Mat image(c.size, CV_8UC3, cv::Scalar::all(200));
    std::vector<float> out(c.values, 5.0f);
    EXPECT_THROW(write_normalized(image, c.width, cv::Scalar::all(0.5), cv::Scalar::all(0.5), out), OcrError);
    EXPECT_EQ(std::count(out.begin(), out.end(), 5.0f), static_cast<std::ptrdiff_t>(out.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Mismatches, WriteNormalizedRefuses,
    ::testing::Values(MismatchCase{"buffer_too_small", {100, 48}, 100, 3 * 100 * 48 - 1},
                      MismatchCase{"buffer_too_large", {100, 48}, 100, 3 * 100 * 48 + 1},
                      MismatchCase{"image_wider_than_item", {120, 48}, 100, 3 * 100 * 48}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch reshaped from wider items to fewer, narrower ones: its items are the new size, one after
// another, and writing each one whole leaves no value of the earlier batch anywhere.
TEST(BatchItems, FollowTheLatestShape) {
    Tensor batch;
    shape_batch(batch, 4, 48, 320);
    std::fill(batch.values.begin(), batch.values.end(), std::numeric_limits<float>::quiet_NaN());
    const cv::Mat crop(48, 90, CV_8UC3, cv::Scalar(255, 255, 255));
    shape_batch(batch, 3, 48, 100);
    ASSERT_EQ(batch.shape, (std::vector<int64_t>{3, 3, 48, 100}));
    for (std::size_t i = 0; i < 3; ++i) {
        const std::span<float> item = batch_item(batch, i);
        EXPECT_EQ(item.data(), batch.values.data() + i * 3 * 48 * 100);
        write_normalized(crop, 100, cv::Scalar(0.5, 0.5, 0.5), cv::Scalar(0.5, 0.5, 0.5), item);
    }
    EXPECT_EQ(std::count(batch.values.begin(), batch.values.end(), 1.0f), 3 * 3 * 48 * 90);
    EXPECT_EQ(std::count(batch.values.begin(), batch.values.end(), 0.0f), 3 * 3 * 48 * 10);
}

}  // namespace
}  // namespace tessavel::ocr
