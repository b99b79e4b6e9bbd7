/*
 * Turns a page's detections into JSON and back, so that stored ones can stand in for a new
 * reading. The two functions must agree on the keys and on each point being an x, y pair.
 */
#include "stored_detections.h"

#include <string>

namespace tessavel::bench {

nlohmann::json detections_to_json(const std::vector<ocr::Detection>& detections) {
    // Starts as an array so that no detections give [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const ocr::Detection& d : detections) {
        nlohmann::json box = nlohmann::json::array();
        for (const ocr::Point& p : d.box) box.push_back({p.x, p.y});
        out.push_back({{"box", box}, {"text", d.text}, {"score", d.score}});
    }
    return out;
}

std::vector<ocr::Detection> detections_from_json(const nlohmann::json& in) {
    std::vector<ocr::Detection> out;
    for (const nlohmann::json& d : in) {
        ocr::Detection det;
        for (const nlohmann::json& p : d.at("box")) det.box.push_back({p[0].get<double>(), p[1].get<double>()});
        // at() throws on a missing key, so an incomplete entry ends the load.
        det.text = d.at("text").get<std::string>();
        det.score = d.at("score").get<double>();
        out.push_back(std::move(det));
    }
    return out;
}

}  // namespace tessavel::bench
