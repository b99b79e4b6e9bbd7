#pragma once

#include <string>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::tools {

/// The detections as a JSON array of {"box": [[x, y], ...], "text": ..., "score": ...}.
std::string detections_json(const std::vector<ocr::Detection>& detections);

}  // namespace tessavel::tools
