#include "textlayer/reading_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessavel::textlayer {

void sort_reading_order(std::vector<ocr::Detection>& boxes) {
    const auto corner = [](const ocr::Detection& d) { return d.box.empty() ? ocr::Point{} : d.box.front(); };
    std::stable_sort(boxes.begin(), boxes.end(), [&](const auto& a, const auto& b) {
        const auto pa = corner(a), pb = corner(b);
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    // A row's boxes may start a few pixels apart in height; within the tolerance, left first.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const auto above = corner(boxes[j - 1]), here = corner(boxes[j]);
            if (std::abs(here.y - above.y) < ROW_TOLERANCE_PX && here.x < above.x) {
                std::swap(boxes[j - 1], boxes[j]);
            } else {
                break;
            }
        }
    }
}

}  // namespace tessavel::textlayer
