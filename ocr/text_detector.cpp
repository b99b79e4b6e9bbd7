#include "ocr/text_detector.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <opencv2/imgproc.hpp>

#include "common/error.h"
#include "ocr/net_input.h"

namespace tessavel::ocr {

namespace {

const cv::Scalar IMAGENET_MEAN(0.485, 0.456, 0.406);
const cv::Scalar IMAGENET_STD(0.229, 0.224, 0.225);

// Context each strip sees beyond what it keeps: three or four lines of 200-dpi text. At 64 the
// lines at the cut of a full A4 list page lose characters.
constexpr int STRIP_OVERLAP = 128;
constexpr int MIN_STRIP_KEPT = 256;
// What one pass holds at once, with a margin over the 165 bytes a pixel measured on the
// sample pages.
constexpr std::size_t WORKING_BYTES_PER_PIXEL = 192;
// Reductions of the detector's input to more than this share of its whole size are not made.
constexpr double MIN_REDUCTION = 0.8;

// Rounds to the nearest multiple, so 1000 gives 992 but 1010 gives 1024; the floor keeps a thin
// image from getting a side of 0.
int _round32(double side) {
    return std::max(32, static_cast<int>(std::lround(side / 32.0)) * 32);
}

int _ceil32(int side) { return (side + 31) / 32 * 32; }

cv::Rect _along(bool horizontal, int start, int length, int across) {
    return horizontal ? cv::Rect(start, 0, length, across) : cv::Rect(0, start, across, length);
}

}  // namespace

std::size_t detector_working_bytes(long long pixels) {
    return static_cast<std::size_t>(std::max(0LL, pixels)) * WORKING_BYTES_PER_PIXEL;
}

cv::Size detector_input_size(cv::Size image, int side_limit) {
    const int longer = std::max(image.width, image.height);
    const double scale = longer > side_limit ? static_cast<double>(side_limit) / longer : 1.0;
    return {_round32(image.width * scale), _round32(image.height * scale)};
}

int detector_side_for_text(int longer, float text_height, int wanted, int side_limit) {
    const int whole = std::min(side_limit, longer);
    if (text_height <= 0) return side_limit;
    const int side = _ceil32(static_cast<int>(std::ceil(longer * static_cast<double>(wanted) / text_height)));
    // A small reduction saves little time and still moves every box: the page is read whole.
    return side >= MIN_REDUCTION * whole ? side_limit : side;
}

std::vector<DetectorStrip> detector_strips(cv::Size input, long long max_pixels, int overlap) {
    const bool horizontal = input.width > input.height;
    const int length = horizontal ? input.width : input.height;
    const int across = horizontal ? input.height : input.width;
    if (static_cast<long long>(length) * across <= max_pixels) return {{cv::Rect({0, 0}, input), cv::Rect({0, 0}, input)}};
    const long long seen_length = max_pixels / across;
    // An inner strip spends an overlap on both sides. With a 1280 by 3200 input, 2,048,000 pixels
    // and an overlap of 128, 1600 rows can be seen and 1344 kept.
    const int kept = std::max(MIN_STRIP_KEPT, static_cast<int>(seen_length - 2LL * overlap) / 32 * 32);
    // Kept parts of equal length, so no strip is a sliver.
    const int count = (length + kept - 1) / kept;
    // Rounding up cannot pass `kept`, itself a multiple of 32. 3200 rows in 3 strips give 1088, so
    // two strips keep 1088 rows and the last 1024.
    const int even = _ceil32((length + count - 1) / count);
    std::vector<DetectorStrip> strips;
    for (int start = 0; start < length; start += even) {
        const int end = std::min(length, start + even);
        const int seen_start = std::max(0, start - overlap);
        const int seen_end = std::min(length, end + overlap);
        strips.push_back({_along(horizontal, seen_start, seen_end - seen_start, across),
                          _along(horizontal, start, end - start, across)});
    }
    return strips;
}

TextDetector::TextDetector(OrtRuntime& runtime, const std::filesystem::path& model, long long strip_pixels)
    : session_(runtime, model), strip_pixels_(strip_pixels) {}

namespace {

// A matrix over `storage`, which grows when it is too small; its pixels are left as they were.
template <typename T>
cv::Mat _over(std::vector<T>& storage, cv::Size size, int type) {
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height * CV_ELEM_SIZE(type) / sizeof(T);
    if (storage.size() < count) storage.resize(count);
    return cv::Mat(size, type, storage.data());
}

template <typename T>
void _trim(std::vector<T>& storage, std::size_t most) {
    if (storage.size() > most) std::vector<T>().swap(storage);
}

}  // namespace

void TextDetector::_read_strip(const cv::Mat& seen, const cv::Rect& kept, cv::Mat into) {
    tensor_.shape = {1, 3, seen.rows, seen.cols};
    tensor_.values.resize(3 * seen.total());
    {
        const StageTimer timer(times_, Stage::det_input);
        write_normalized(seen, seen.cols, IMAGENET_MEAN, IMAGENET_STD, tensor_.values);
    }
    const StageTimer timer(times_, Stage::det_network);
    session_.run(tensor_, [&](std::span<const int64_t> shape, const float* values) {
        if (shape.size() != 4 || shape[2] != seen.rows || shape[3] != seen.cols) {
            throw OcrError("OCR 检测模型输出的形状不符");
        }
        const cv::Mat probability(seen.rows, seen.cols, CV_32F, const_cast<float*>(values));
        probability(kept).copyTo(into);
    });
}

void TextDetector::_trim_buffers() {
    const auto pixels = static_cast<std::size_t>(strip_pixels_);
    _trim(resized_, 3 * pixels);
    _trim(tensor_.values, 3 * pixels);
    _trim(probability_, pixels);
}

std::vector<ScoredQuad> TextDetector::detect(const cv::Mat& image, int side_limit) {
    struct TrimOnExit {
        TextDetector& detector;
        ~TrimOnExit() { detector._trim_buffers(); }
    } trim{*this};
    const cv::Size input_size = detector_input_size(image.size(), side_limit);
    cv::Mat resized = _over(resized_, input_size, CV_8UC3);
    {
        const StageTimer timer(times_, Stage::det_resize);
        cv::resize(image, resized, input_size, 0, 0, cv::INTER_LINEAR);
    }
    const cv::Mat probability = _over(probability_, input_size, CV_32F);
    for (const DetectorStrip& strip : detector_strips(input_size, strip_pixels_, STRIP_OVERLAP)) {
        _read_strip(resized(strip.seen), strip.kept - strip.seen.tl(), probability(strip.kept));
    }

    const StageTimer timer(times_, Stage::det_boxes);
    std::vector<ScoredQuad> boxes = db_boxes(probability, params_);
    const float sx = static_cast<float>(image.cols) / probability.cols;
    const float sy = static_cast<float>(image.rows) / probability.rows;
    for (ScoredQuad& box : boxes) {
        for (cv::Point2f& p : box.quad) {
            p.x = std::clamp(p.x * sx, 0.0f, static_cast<float>(image.cols - 1));
            p.y = std::clamp(p.y * sy, 0.0f, static_cast<float>(image.rows - 1));
        }
    }
    return boxes;
}

}  // namespace tessavel::ocr
