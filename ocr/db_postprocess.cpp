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

std::vector<ScoredQuad> db_boxes(const cv::Mat& probability, const DbParams& params) {
    cv::Mat bitmap = probability > params.binary_threshold;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<ScoredQuad> boxes;
    const int count = std::min<int>(static_cast<int>(contours.size()), params.max_candidates);
    for (int i = 0; i < count; ++i) {
        const cv::RotatedRect kernel = cv::minAreaRect(contours[i]);
        if (std::min(kernel.size.width, kernel.size.height) < params.min_side) continue;
        const float score = box_score(probability, ordered_quad(kernel));
        if (score < params.box_threshold) continue;
        const cv::RotatedRect grown = unclip(kernel, params.unclip_ratio);
        if (std::min(grown.size.width, grown.size.height) < params.min_side + 2) continue;
        boxes.push_back({ordered_quad(grown), score});
    }
    return boxes;
}

}  // namespace tessavel::ocr
