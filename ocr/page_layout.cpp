/*
 * Judges how a page lies and how small its text is from box shapes alone. The three functions
 * share one test of a long box, one side at least twice the other, and one minimum of three boxes.
 * They keep no state.
 */
#include "ocr/page_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavel::ocr {

namespace {

constexpr float LONG_BOX_RATIO = 2.0f;
constexpr std::size_t MIN_BOXES_FOR_SKEW = 3;
constexpr double SMALL_TEXT_SHARE = 0.1;

}  // namespace

std::optional<double> skew_degrees(const std::vector<Quad>& boxes) {
    std::vector<double> angles;
    for (const Quad& q : boxes) {
        if (quad_width(q) < LONG_BOX_RATIO * quad_height(q)) continue;
        const cv::Point2f top = q[1] - q[0];
        angles.push_back(std::atan2(top.y, top.x) * 180.0 / std::numbers::pi);
    }
    if (angles.size() < MIN_BOXES_FOR_SKEW) return std::nullopt;
    // With an even count this is the upper of the two middle angles: index 2 of 4.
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
    // A tie counts as not sideways, and boxes nearer to square count for neither side.
    return upright >= static_cast<int>(MIN_BOXES_FOR_SKEW) && upright > lying;
}

std::optional<float> small_text_height(const std::vector<Quad>& boxes) {
    std::vector<float> heights;
    for (const Quad& q : boxes) {
        if (quad_width(q) >= LONG_BOX_RATIO * quad_height(q)) heights.push_back(quad_height(q));
    }
    if (heights.size() < MIN_BOXES_FOR_SKEW) return std::nullopt;
    // Truncated, so 3 to 9 heights give the lowest, and 25 give index 2, the third lowest.
    const auto small = heights.begin() + static_cast<std::ptrdiff_t>(SMALL_TEXT_SHARE * static_cast<double>(heights.size()));
    std::nth_element(heights.begin(), small, heights.end());
    return *small;
}

}  // namespace tessavel::ocr
