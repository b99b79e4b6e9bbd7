#include "parser/page_frame.h"

#include <algorithm>
#include <numbers>
#include <cmath>

#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

// Measured on the samples' clean 200-dpi pages: the median height of a detector's box of two
// or more characters is 24–25 px; the text of an e-invoice spans 1560 px.
constexpr double RULE_LINE_HEIGHT = 24.5;
constexpr double RULE_TEXT_EXTENT = 1560;
// Clean renders of other forms lie within this of the rules' scale (receipts 0.90 by extent,
// the older VAT form 1.12), and the rules read them as they are.
constexpr double NEAR_LOW = 0.85;
constexpr double NEAR_HIGH = 1.18;
// Fewer measured lines than this tell nothing about the page.
constexpr std::size_t FEWEST_LINES = 8;
// A box this much wider than high runs along its line, so its slope is the line's.
constexpr double LONG_BOX = 4;
constexpr double LINE_BOX = 1.5;
// Below this the lines are level: the rules' row height absorbs it.
constexpr double LEVEL_RADIANS = 0.2 * std::numbers::pi / 180;

struct Extent {
    double width = 0, height = 0, slope = 0;
};

// The box's own width, height and slope, from its first three corners (clockwise from the
// top left, as detectors give them); an upright rectangle for any other shape.
Extent _extent_of(const std::vector<ocr::Point>& box) {
    if (box.size() == 4) {
        const double dx = box[1].x - box[0].x, dy = box[1].y - box[0].y;
        return {std::hypot(dx, dy), std::hypot(box[2].x - box[1].x, box[2].y - box[1].y), std::atan2(dy, dx)};
    }
    auto [min_x, max_x] = std::minmax_element(box.begin(), box.end(), [](auto& a, auto& b) { return a.x < b.x; });
    auto [min_y, max_y] = std::minmax_element(box.begin(), box.end(), [](auto& a, auto& b) { return a.y < b.y; });
    return {max_x->x - min_x->x, max_y->y - min_y->y, 0};
}

double _median(std::vector<double> v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

bool _near_rule_scale(double s) { return s > NEAR_LOW && s < NEAR_HIGH; }

}  // namespace

PageFrame measure_frame(const std::vector<ocr::Detection>& detections) {
    std::vector<double> heights;
    std::vector<double> slopes;
    double left = INFINITY, right = -INFINITY;
    for (const ocr::Detection& d : detections) {
        if (d.box.empty()) continue;
        for (const ocr::Point& p : d.box) left = std::min(left, p.x), right = std::max(right, p.x);
        const Extent e = _extent_of(d.box);
        if (e.height <= 0 || code_point_count(d.text) < 2) continue;
        if (e.width > LINE_BOX * e.height) heights.push_back(e.height);
        if (e.width > LONG_BOX * e.height) slopes.push_back(e.slope);
    }
    PageFrame frame;
    if (heights.size() < FEWEST_LINES) return frame;
    // The line height tells the scale of the print; the text's extent confirms it, so that a
    // page printed in small or large type at the usual scale is left as it is.
    const double by_height = _median(heights) / RULE_LINE_HEIGHT;
    const double by_extent = (right - left) / RULE_TEXT_EXTENT;
    const bool both_small = by_height <= NEAR_LOW && by_extent <= NEAR_LOW;
    const bool both_large = by_height >= NEAR_HIGH && by_extent >= NEAR_HIGH;
    if (!_near_rule_scale(by_height) && (both_small || both_large)) frame.scale = by_height;
    if (slopes.size() >= FEWEST_LINES) {
        const double tilt = _median(slopes);
        if (std::abs(tilt) >= LEVEL_RADIANS) frame.tilt_radians = tilt;
    }
    return frame;
}

std::vector<ocr::Detection> in_rule_frame(std::vector<ocr::Detection> detections, const PageFrame& frame) {
    if (frame.identity()) return detections;
    const double c = std::cos(frame.tilt_radians), s = std::sin(frame.tilt_radians);
    for (ocr::Detection& d : detections) {
        for (ocr::Point& p : d.box) {
            const double x = p.x * c + p.y * s;
            const double y = -p.x * s + p.y * c;
            p = {x / frame.scale, y / frame.scale};
        }
    }
    return detections;
}

}  // namespace tessavel::parser
