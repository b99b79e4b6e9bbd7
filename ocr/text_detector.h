#pragma once
// The DB text detector: image in, text boxes in the image's pixels out.

#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "ocr/db_postprocess.h"
#include "ocr/ort_session.h"

namespace tessavel::ocr {

class TextDetector {
public:
    TextDetector(OrtRuntime& runtime, const std::filesystem::path& model);

    /// Boxes of a BGR image, in its pixels, unordered; the network sees the image with its
    /// longer side at most `side_limit`.
    std::vector<ScoredQuad> detect(const cv::Mat& image, int side_limit);

private:
    OrtSession session_;
    DbParams params_;
};

/// The network's input size for an image: the longer side at most `side_limit`, never enlarged,
/// both sides rounded to multiples of 32.
cv::Size detector_input_size(cv::Size image, int side_limit);

}  // namespace tessavel::ocr
