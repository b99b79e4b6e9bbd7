#include "ocr/db_postprocess.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {

float box_score(const cv::Mat& probability, const Quad& quad) {
    const cv::Rect bounds = cv::boundingRect(std::vector<cv::Point2f>(quad.begin(), quad.end())) &
                            cv::Rect(0, 0, probability.cols, probability.rows);
    if (bounds.empty()) return 0;
    cv::Mat mask = cv::Mat::zeros(bounds.size(), CV_8U);
    std::vector<cv::Point> corners;
    for (const cv::Point2f& p : quad) {
        corners.emplace_back(cvRound(p.x - bounds.x), cvRound(p.y - bounds.y));
    }
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{corners}, cv::Scalar(1));
    return static_cast<float>(cv::mean(probability(bounds), mask)[0]);
}

cv::RotatedRect unclip(const cv::RotatedRect& rect, float ratio) {
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float perimeter = 2 * (w + h);
    if (perimeter <= 0) return rect;
    const float distance = w * h * ratio / perimeter;
    return {rect.center, cv::Size2f(w + 2 * distance, h + 2 * distance), rect.angle};
}

namespace {

// A lone narrow glyph ("1" alone in its quantity cell) shrinks to a kernel a pixel or two wide,
// below the smallest side of a box, and its unclipped box is far smaller than the glyph. Such a
// kernel is kept when it stands upright, at least this tall, clearly taller than wide and as
// sure as any box; its box takes the height of the page's other lines. A speck is not this tall.
constexpr int LONE_GLYPH_MIN_HEIGHT = 3;
constexpr double LONE_GLYPH_ASPECT = 2;
constexpr float LONE_GLYPH_WIDTH_SHARE = 0.6f;  // of the line height

bool _lone_glyph_kernel(const std::vector<cv::Point>& contour) {
    const cv::Rect r = cv::boundingRect(contour);
    return r.height >= LONE_GLYPH_MIN_HEIGHT && r.height >= LONE_GLYPH_ASPECT * r.width;
}

float _median_short_side(const std::vector<cv::RotatedRect>& rects) {
    std::vector<float> sides;
    for (const cv::RotatedRect& r : rects) sides.push_back(std::min(r.size.width, r.size.height));
    std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2), sides.end());
    return sides[sides.size() / 2];
}

bool _inside_any(const cv::Point2f& p, const std::vector<cv::RotatedRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const cv::RotatedRect& r) { return r.boundingRect2f().contains(p); });
}

}  // namespace

std::vector<ScoredQuad> db_boxes(const cv::Mat& probability, const DbParams& params) {
    cv::Mat bitmap = probability > params.binary_threshold;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<ScoredQuad> boxes;
    std::vector<cv::RotatedRect> kept;
    struct LoneGlyph {
        cv::Rect kernel;
        float score;
    };
    std::vector<LoneGlyph> lone_glyphs;  // their boxes made once the line height is known
    const int count = std::min<int>(static_cast<int>(contours.size()), params.max_candidates);
    for (int i = 0; i < count; ++i) {
        const cv::RotatedRect kernel = cv::minAreaRect(contours[i]);
        if (std::min(kernel.size.width, kernel.size.height) < params.min_side) {
            if (!_lone_glyph_kernel(contours[i])) continue;
            const float score = box_score(probability, ordered_quad(kernel));
            if (score >= params.box_threshold) lone_glyphs.push_back({cv::boundingRect(contours[i]), score});
            continue;
        }
        const float score = box_score(probability, ordered_quad(kernel));
        if (score < params.box_threshold) continue;
        const cv::RotatedRect grown = unclip(kernel, params.unclip_ratio);
        if (std::min(grown.size.width, grown.size.height) < params.min_side + 2) continue;
        boxes.push_back({ordered_quad(grown), score});
        kept.push_back(grown);
    }
    if (lone_glyphs.empty() || kept.empty()) return boxes;
    const float line_height = _median_short_side(kept);
    for (const LoneGlyph& glyph : lone_glyphs) {
        const cv::Rect& k = glyph.kernel;
        const cv::Point2f centre(static_cast<float>(k.x) + static_cast<float>(k.width) / 2,
                                 static_cast<float>(k.y) + static_cast<float>(k.height) / 2);
        if (_inside_any(centre, kept)) continue;  // a part of a line that was found whole
        const float width = std::max(static_cast<float>(k.width + 2), LONE_GLYPH_WIDTH_SHARE * line_height);
        boxes.push_back({ordered_quad(cv::RotatedRect(centre, cv::Size2f(width, line_height), 0)), glyph.score});
    }
    return boxes;
}

}  // namespace tessavel::ocr
