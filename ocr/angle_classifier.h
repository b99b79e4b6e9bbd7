#pragma once
// The text-line angle classifier: tells upright crops from upside-down ones.

#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "ocr/ort_session.h"

namespace tessavel::ocr {

class AngleClassifier {
public:
    AngleClassifier(OrtRuntime& runtime, const std::filesystem::path& model);

    /// For each crop, the probability that it stands upside down.
    std::vector<float> upside_down(const std::vector<cv::Mat>& crops);

private:
    OrtSession session_;
};

}  // namespace tessavel::ocr
