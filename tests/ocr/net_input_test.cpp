#include "ocr/net_input.h"

#include <gtest/gtest.h>

namespace tessavel::ocr {
namespace {

// Line crops and detector inputs, the latter large enough to be normalised on several cores:
// every value is (pixel / 255 - mean) / stddev in its channel's plane, the rest of each row zero.
struct NormaliseCase {
    const char* name;
    cv::Size size;
    int width;
};

class AppendNormalized : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(AppendNormalized, FillsThreePlanesAfterWhatTheBatchHolds) {
    const NormaliseCase& c = GetParam();
    cv::Mat image(c.size, CV_8UC3);
    cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(256));
    const cv::Scalar mean(0.485, 0.456, 0.406);
    const cv::Scalar stddev(0.229, 0.224, 0.225);
    Tensor batch;
    batch.values = {7.0f, 8.0f};  // an earlier image of the batch
    append_normalized(image, c.width, mean, stddev, batch);
    const std::size_t plane = static_cast<std::size_t>(c.size.height) * c.width;
    ASSERT_EQ(batch.values.size(), 2 + 3 * plane);
    EXPECT_EQ(batch.values[0], 7.0f);
    EXPECT_EQ(batch.values[1], 8.0f);
    std::size_t wrong = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const float scale = static_cast<float>(1.0 / (255.0 * stddev[ch]));
        const float shift = static_cast<float>(-mean[ch] / stddev[ch]);
        for (int y = 0; y < c.size.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const float want = x < c.size.width ? image.at<cv::Vec3b>(y, x)[ch] * scale + shift : 0.0f;
                if (batch.values[2 + ch * plane + static_cast<std::size_t>(y) * c.width + x] != want) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AppendNormalized,
    ::testing::Values(NormaliseCase{"line_crop_padded", {150, 48}, 200},
                      NormaliseCase{"line_crop_exact", {96, 48}, 96},
                      NormaliseCase{"detector_input_on_several_cores", {1664, 1056}, 1664},
                      NormaliseCase{"one_tall_column", {1, 3000}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
