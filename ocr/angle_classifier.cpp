/*
 * Feeds the crops to the network in batches, each crop resized and normalised into its own slot of
 * the input tensor, and appends one value per crop in the order given.
 */
#include "ocr/angle_classifier.h"

#include <span>

#include "common/error.h"
#include "ocr/net_input.h"
#include "ocr/text_crop.h"

namespace tessavel::ocr {

namespace {

constexpr int CLS_HEIGHT = 48;
constexpr int CLS_WIDTH = 192;
constexpr std::size_t CLS_BATCH = 16;
const cv::Scalar HALF(0.5, 0.5, 0.5);

}  // namespace

AngleClassifier::AngleClassifier(OrtRuntime& runtime, const std::filesystem::path& model)
    : session_(runtime, model) {}

std::vector<float> AngleClassifier::upside_down(const std::vector<cv::Mat>& crops) {
    std::vector<float> result;
    for (std::size_t start = 0; start < crops.size(); start += CLS_BATCH) {
        // The last batch may be short: 20 crops run as 16 and 4. Without crops the network is not
        // run and the result is empty.
        const std::size_t end = std::min(crops.size(), start + CLS_BATCH);
        Tensor input;
        shape_batch(input, end - start, CLS_HEIGHT, CLS_WIDTH);
        for (std::size_t i = start; i < end; ++i) {
            write_normalized(resize_to_height(crops[i], CLS_HEIGHT, CLS_WIDTH), CLS_WIDTH, HALF, HALF,
                             batch_item(input, i - start));
        }
        const Tensor output = session_.run(input);
        // The loop below takes the second value of each row, index 7 for row 3, which holds only
        // for rows of exactly two.
        if (output.shape.size() != 2 || output.shape[1] != 2) throw OcrError("OCR 方向模型输出的形状不符");
        for (std::size_t i = 0; i < end - start; ++i) result.push_back(output.values[2 * i + 1]);
    }
    return result;
}

}  // namespace tessavel::ocr
