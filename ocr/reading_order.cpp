/*
 * Sorts the boxes by vertical centre, cuts that sequence into rows and orders each row by left
 * edge, then hands the result back through the caller's vector.
 */
#include "ocr/reading_order.h"

#include <algorithm>
#include <utility>

namespace tessavel::ocr {

namespace {

struct Extent {
    double top, bottom, left, cy;
};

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

void sort_reading_order(std::vector<Detection>& detections) {
    std::vector<std::pair<Extent, Detection>> items;
    for (Detection& d : detections) {
        // Boxes without points must be dropped before _extent, which reads front().
        if (!d.box.empty()) items.emplace_back(_extent(d), std::move(d));
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.cy < b.first.cy; });
    std::vector<Detection> ordered;
    for (std::size_t row_start = 0; row_start < items.size();) {
        const Extent& first = items[row_start].first;
        std::size_t row_end = row_start + 1;
        while (row_end < items.size()) {
            const Extent& e = items[row_end].first;
            // The lower of the two heights sets the limit, and distance is taken from the row's
            // first box, so a slanting run cannot chain into one row. Centres 10 and 17 with
            // heights 20 and 10 differ by 7, above 5, so a new row starts.
            const double height = std::min(first.bottom - first.top, e.bottom - e.top);
            if (e.cy - first.cy > height / 2) break;
            ++row_end;
        }
        // Being stable, this keeps boxes with equal left edges in top to bottom order.
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(row_start),
                         items.begin() + static_cast<std::ptrdiff_t>(row_end),
                         [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        for (std::size_t i = row_start; i < row_end; ++i) ordered.push_back(std::move(items[i].second));
        row_start = row_end;
    }
    detections = std::move(ordered);
}

}  // namespace tessavel::ocr
