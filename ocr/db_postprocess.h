#pragma once
// From the detector's probability map to text boxes (differentiable binarisation), pure.

#include <vector>

#include <opencv2/core.hpp>

#include "ocr/quad.h"

namespace tessavel::ocr {

struct DbParams {
    float binary_threshold = 0.3f;
    /// Boxes whose mean probability is lower are dropped.
    float box_threshold = 0.6f;
    /// The shrunk text kernels grow back by area × ratio / perimeter.
    float unclip_ratio = 1.5f;
    /// Boxes with a shorter side (map pixels) are dropped.
    float min_side = 3.0f;
    int max_candidates = 1000;
};

struct ScoredQuad {
    Quad quad;
    float score = 0;
};

/// The mean probability inside the quad's bounding rectangle, masked to the quad.
float box_score(const cv::Mat& probability, const Quad& quad);

/// The rectangle grown on every side by area × ratio / perimeter: the exact offset of a
/// rectangle, whose bounding rectangle is all the boxes need.
cv::RotatedRect unclip(const cv::RotatedRect& rect, float ratio);

/// Text boxes of a probability map (CV_32F, values in [0, 1]), in map pixels.
std::vector<ScoredQuad> db_boxes(const cv::Mat& probability, const DbParams& params = {});

}  // namespace tessavel::ocr
