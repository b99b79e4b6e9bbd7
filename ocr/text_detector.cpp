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

// Context each strip sees beyond its seam, which lies between lines of text: two or three lines
// of 200-dpi text. At 32 or 48 the title of the sample phone photo is read as one box where the
// whole page reads two; beyond 64 a photo needs a fifth strip.
constexpr int STRIP_OVERLAP = 64;
constexpr int MIN_STRIP_KEPT = 256;
constexpr std::size_t WORKING_BYTES_PER_PIXEL = 192;
// Reductions of the detector's input to more than this share of its whole size are not made.
constexpr double MIN_REDUCTION = 0.8;

int _round32(double side) {
    return std::max(32, static_cast<int>(std::lround(side / 32.0)) * 32);
}

int _ceil32(int side) { return (side + 31) / 32 * 32; }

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

namespace {

// A seam is judged by the ink within this many lines of it, the nearer the dearer: it goes
// to the middle of a gap between lines of text (some 20-30 lines high at 200 dpi), or where
// the least ink is near.
constexpr int SEAM_REACH = 24;
// How far from its even place a seam may go to find a gap: a few lines of text.
constexpr int SEAM_SEARCH = 96;

int _floor32(int side) { return side / 32 * 32; }

// Each row's cost as a seam; all alike when the rows' ink is not given.
std::vector<long long> _seam_costs(std::span<const int> ink, int rows) {
    std::vector<long long> costs(rows, 0);
    if (static_cast<int>(ink.size()) != rows) return costs;
    const int lines = rows;
    for (int at = 0; at < lines; ++at) {
        for (int d = 1 - SEAM_REACH; d < SEAM_REACH; ++d) {
            if (at + d >= 0 && at + d < lines) costs[at] += static_cast<long long>(SEAM_REACH - std::abs(d)) * ink[at + d];
        }
    }
    return costs;
}

}  // namespace

std::vector<DetectorStrip> detector_strips(cv::Size input, long long max_pixels, int overlap, std::span<const int> row_ink) {
    const cv::Rect whole({0, 0}, input);
    if (static_cast<long long>(input.width) * input.height <= max_pixels) return {{whole, whole}};
    const int height = input.height;
    auto band = [&](int top, int bottom) { return cv::Rect(0, top, input.width, bottom - top); };
    // Rows a strip may see; the kept part of an inner strip moves on by at least `advance`.
    const int seen = std::max(_floor32(static_cast<int>(std::min<long long>(max_pixels / input.width, height))),
                              MIN_STRIP_KEPT + 2 * overlap + 32);
    const int advance = seen - 2 * overlap - 32;
    const std::vector<long long> costs = _seam_costs(row_ink, height);
    // The fewest strips that cover the height, of about equal height; each seam then goes to
    // the row of least ink near its even place, within what its strip may see and early enough
    // for the strips left below.
    int count = 2;
    while (height - seen + overlap + 31 - (count - 2) * advance > seen - overlap) ++count;
    std::vector<DetectorStrip> strips;
    int kept_top = 0;
    int seen_top = 0;
    for (int left = count - 1; left > 0; --left) {
        const int even = kept_top + (height - kept_top) / (left + 1);
        const int lowest = std::min({height - 32 * left, seen_top + seen - overlap, even + SEAM_SEARCH});
        const int highest = std::clamp(std::max(height - seen + overlap + 31 - (left - 1) * advance, even - SEAM_SEARCH),
                                       kept_top + 32, lowest);
        int seam = lowest;
        for (int y = lowest; y >= highest; --y) {
            if (costs[y] < costs[seam] || (costs[y] == costs[seam] && std::abs(y - even) < std::abs(seam - even))) seam = y;
        }
        strips.push_back({band(seen_top, std::min(height, _ceil32(seam + overlap))), band(kept_top, seam)});
        kept_top = seam;
        seen_top = _floor32(std::max(0, seam - overlap));
    }
    strips.push_back({band(seen_top, height), band(kept_top, height)});
    return strips;
}

std::vector<int> row_ink(const cv::Mat& image) {
    cv::Mat sums;
    cv::reduce(image, sums, 1, cv::REDUCE_SUM, CV_32S);
    const int paper = 255 * image.channels() * image.cols;
    std::vector<int> ink(image.rows);
    for (int y = 0; y < image.rows; ++y) {
        const int* row = sums.ptr<int>(y);
        int total = 0;
        for (int c = 0; c < image.channels(); ++c) total += row[c];
        ink[y] = paper - total;
    }
    return ink;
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
    const long long pixels = static_cast<long long>(input_size.width) * input_size.height;
    const std::vector<int> ink = pixels > strip_pixels_ ? row_ink(resized) : std::vector<int>{};
    for (const DetectorStrip& strip : detector_strips(input_size, strip_pixels_, STRIP_OVERLAP, ink)) {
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
