#pragma once
// The engine's boxes of a page as bench_photos keeps them in its cache folder, one JSON file a
// page: [{"box": [[x, y], …], "text": "…", "score": s}, …].

#include <vector>

#include <nlohmann/json.hpp>

#include "ocr/detection.h"

namespace tessavel::bench {

nlohmann::json detections_to_json(const std::vector<ocr::Detection>& detections);
std::vector<ocr::Detection> detections_from_json(const nlohmann::json& in);

}  // namespace tessavel::bench
