#include "ocr/text_crop.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "ocr/detection.h"

namespace tessavel::ocr {

namespace {

// Measured on generated photos of the sample invoices, see the photo benchmark.
constexpr float LINE_END_MARGIN = 0.3f;
// Boxes of at least this many heights' width hold a run of text rather than one character.
constexpr float SHORTEST_LINE = 2;

}  // namespace

Quad lengthened(const Quad& quad, float share) {
    const float width = quad_width(quad);
    if (width <= 0) return quad;
    const cv::Point2f along = (quad[1] - quad[0]) * (share * quad_height(quad) / width);
    return {quad[0] - along, quad[1] + along, quad[2] + along, quad[3] - along};
}

cv::Mat crop_line(const cv::Mat& image, const Quad& quad) {
    // A lone character is read as found: with margins the recogniser takes a narrow digit for
    // its full-width form.
    if (quad_width(quad) < SHORTEST_LINE * quad_height(quad)) return crop_quad(image, quad);
    return crop_quad(image, lengthened(quad, LINE_END_MARGIN));
}

std::vector<cv::Mat> crop_lines(const cv::Mat& image, const std::vector<Quad>& quads) {
    std::vector<cv::Mat> crops(quads.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(quads.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) crops[i] = crop_line(image, quads[i]);
    });
    return crops;
}

cv::Mat crop_quad(const cv::Mat& image, const Quad& quad) {
    const int width = std::max(1, static_cast<int>(std::lround(quad_width(quad))));
    const int height = std::max(1, static_cast<int>(std::lround(quad_height(quad))));
    const cv::Point2f target[4] = {{0, 0}, {static_cast<float>(width), 0},
                                   {static_cast<float>(width), static_cast<float>(height)},
                                   {0, static_cast<float>(height)}};
    const cv::Mat transform = cv::getPerspectiveTransform(quad.data(), target);
    cv::Mat crop;
    cv::warpPerspective(image, crop, transform, cv::Size(width, height), cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    if (holds_vertical_text(crop.cols, crop.rows)) cv::rotate(crop, crop, cv::ROTATE_90_COUNTERCLOCKWISE);
    return crop;
}

int width_at_height(cv::Size crop, int height, int max_width) {
    const double ratio = static_cast<double>(crop.width) / std::max(1, crop.height);
    return std::clamp(static_cast<int>(std::ceil(height * ratio)), 1, max_width);
}

cv::Mat resize_to_height(const cv::Mat& crop, int height, int max_width) {
    cv::Mat resized;
    cv::resize(crop, resized, cv::Size(width_at_height(crop.size(), height, max_width), height), 0, 0,
               cv::INTER_LINEAR);
    return resized;
}

}  // namespace tessavel::ocr
