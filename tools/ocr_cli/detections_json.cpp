/*
 * Builds the JSON array by appending to one string, with fixed decimals for numbers and each
 * detection on its own line.
 */
#include "detections_json.h"

#include <cstdio>

#include "common/json_text.h"

namespace tessavel::tools {

namespace {

std::string _number(double value, const char* format) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string detections_json(const std::vector<ocr::Detection>& detections) {
    std::string out = "[";
    for (std::size_t i = 0; i < detections.size(); ++i) {
        const ocr::Detection& d = detections[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"box\": [";
        for (std::size_t k = 0; k < d.box.size(); ++k) {
            out += (k ? ", [" : "[") + _number(d.box[k].x, "%.1f") + ", " + _number(d.box[k].y, "%.1f") + "]";
        }
        // No quotes are added around the text here, so json_string has to supply them.
        out += "], \"text\": " + json_string(d.text) + ", \"score\": " + _number(d.score, "%.4f") + "}";
    }
    // An empty list gives "[]"; otherwise the closing bracket goes on its own line.
    return out + (detections.empty() ? "]" : "\n]");
}

}  // namespace tessavel::tools
