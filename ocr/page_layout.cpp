/*
 * Judges how a page lies from the shapes of its text boxes, and puts detections into reading
 * order. The two judgements use quads at least twice as long as they are thick, and want three of
 * them before they commit. The sorting works instead on the upright extent of each detection's
 * corners. No state is kept between calls.
 */
#include "ocr/page_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavel::ocr {

namespace {

constexpr float LONG_BOX_RATIO = 2.0f;
constexpr std::size_t MIN_BOXES_FOR_SKEW = 3;

struct Extent {
    double top, bottom, left, cy;
};

// Reads the first corner unconditionally, so the box must not be empty; sort_reading_order checks
// this before calling.
Extent _extent(const Detection& d) {
    Extent e{d.box.front().y, d.box.front().y, d.box.front().x, 0};
    for (const Point& p : d.box) {
        e.top = std::min(e.top, p.y);
        e.bottom = std::max(e.bottom, p.y);
        e.left = std::min(e.left, p.x);
    }
    e.cy = (e.top + e.bottom) / 2;
    return e;
}

}  // namespace

std::optional<double> skew_degrees(const std::vector<Quad>& boxes) {
    std::vector<double> angles;
    for (const Quad& q : boxes) {
        if (quad_width(q) < LONG_BOX_RATIO * quad_height(q)) continue;
        // Image y grows downwards, so a top edge that falls towards the right gives a positive
        // angle.
        const cv::Point2f top = q[1] - q[0];
        angles.push_back(std::atan2(top.y, top.x) * 180.0 / std::numbers::pi);
    }
    if (angles.size() < MIN_BOXES_FOR_SKEW) return std::nullopt;
    // A median keeps one stray box from tilting the result. With an even count the upper middle is
    // taken: 1, 2, 3 and 10 degrees give index 2, so 3.
    const auto middle = angles.begin() + static_cast<std::ptrdiff_t>(angles.size() / 2);
    std::nth_element(angles.begin(), middle, angles.end());
    return *middle;
}

bool is_sideways(const std::vector<Quad>& boxes) {
    int upright = 0;
    int lying = 0;
    for (const Quad& q : boxes) {
        const float w = quad_width(q);
        const float h = quad_height(q);
        if (h >= LONG_BOX_RATIO * w) ++upright;
        if (w >= LONG_BOX_RATIO * h) ++lying;
    }
    // A tie counts as not sideways: three upright and three lying boxes give false.
    return upright >= static_cast<int>(MIN_BOXES_FOR_SKEW) && upright > lying;
}

void sort_reading_order(std::vector<Detection>& detections) {
    std::vector<std::pair<Extent, Detection>> items;
    for (Detection& d : detections) {
        // Detections without corners are dropped here and do not return to the caller's list.
        if (!d.box.empty()) items.emplace_back(_extent(d), std::move(d));
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.cy < b.first.cy; });
    std::vector<Detection> ordered;
    for (std::size_t row_start = 0; row_start < items.size();) {
        const Extent& first = items[row_start].first;
        std::size_t row_end = row_start + 1;
        while (row_end < items.size()) {
            const Extent& e = items[row_end].first;
            const double height = std::min(first.bottom - first.top, e.bottom - e.top);
            // Centres are compared with the row's first box, not the previous one, so a slanting
            // chain cannot merge into one row. With boxes 20 high and centres at 100, 108 and 116,
            // the third is 16 away, over the limit of 10, and starts a new row.
            if (e.cy - first.cy > height / 2) break;
            ++row_end;
        }
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(row_start),
                         items.begin() + static_cast<std::ptrdiff_t>(row_end),
                         [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        for (std::size_t i = row_start; i < row_end; ++i) ordered.push_back(std::move(items[i].second));
        row_start = row_end;
    }
    detections = std::move(ordered);
}

}  // namespace tessavel::ocr
