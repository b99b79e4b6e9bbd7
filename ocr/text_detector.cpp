#include "ocr/text_detector.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "ocr/net_input.h"

namespace tessavel::ocr {

namespace {

const cv::Scalar IMAGENET_MEAN(0.485, 0.456, 0.406);
const cv::Scalar IMAGENET_STD(0.229, 0.224, 0.225);

int _round32(double side) {
    return std::max(32, static_cast<int>(std::lround(side / 32.0)) * 32);
}

}  // namespace

cv::Size detector_input_size(cv::Size image, int side_limit) {
    const int longer = std::max(image.width, image.height);
    const double scale = longer > side_limit ? static_cast<double>(side_limit) / longer : 1.0;
    return {_round32(image.width * scale), _round32(image.height * scale)};
}

TextDetector::TextDetector(OrtRuntime& runtime, const std::filesystem::path& model) : session_(runtime, model) {}

std::vector<ScoredQuad> TextDetector::detect(const cv::Mat& image, int side_limit) {
    const cv::Size input_size = detector_input_size(image.size(), side_limit);
    cv::Mat resized;
    cv::resize(image, resized, input_size, 0, 0, cv::INTER_LINEAR);
    Tensor input;
    input.shape = {1, 3, input_size.height, input_size.width};
    input.values.reserve(3 * input_size.area());
    append_normalized(resized, input_size.width, IMAGENET_MEAN, IMAGENET_STD, input);
    resized.release();

    Tensor output = session_.run(input);
    input = {};
    const int map_h = static_cast<int>(output.shape[2]);
    const int map_w = static_cast<int>(output.shape[3]);
    const cv::Mat probability(map_h, map_w, CV_32F, output.values.data());

    std::vector<ScoredQuad> boxes = db_boxes(probability, params_);
    const float sx = static_cast<float>(image.cols) / map_w;
    const float sy = static_cast<float>(image.rows) / map_h;
    for (ScoredQuad& box : boxes) {
        for (cv::Point2f& p : box.quad) {
            p.x = std::clamp(p.x * sx, 0.0f, static_cast<float>(image.cols - 1));
            p.y = std::clamp(p.y * sy, 0.0f, static_cast<float>(image.rows - 1));
        }
    }
    return boxes;
}

}  // namespace tessavel::ocr
