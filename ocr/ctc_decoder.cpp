#include "ocr/ctc_decoder.h"

#include <algorithm>
#include <fstream>

#include "common/error.h"
#include "common/utf8_path.h"

namespace tessavel::ocr {

CtcDecoder::CtcDecoder(std::vector<std::string> keys) : keys_(std::move(keys)) {}

CtcDecoder CtcDecoder::load(const std::filesystem::path& key_file) {
    std::ifstream in(key_file, std::ios::binary);
    if (!in) throw OcrError("缺少 OCR 字符表文件：" + path_to_utf8(key_file));
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        keys.push_back(line);
    }
    if (keys.empty()) throw OcrError("OCR 字符表文件为空：" + path_to_utf8(key_file));
    return CtcDecoder(std::move(keys));
}

namespace {

// The first class of highest probability. The maximum is found in independent lanes, which the
// compiler keeps in vector registers, and then looked up: two plain passes over the few
// thousand classes of a step cost less than one pass that tracks the index.
int _best_class(const float* row, int classes) {
    constexpr int LANES = 16;
    if (classes <= 0) return 0;
    float lanes[LANES];
    std::fill(lanes, lanes + LANES, row[0]);
    int c = 0;
    for (; c + LANES <= classes; c += LANES) {
        for (int k = 0; k < LANES; ++k) lanes[k] = std::max(lanes[k], row[c + k]);
    }
    float best = *std::max_element(lanes, lanes + LANES);
    for (; c < classes; ++c) best = std::max(best, row[c]);
    for (int k = 0; k < classes; ++k) {
        if (row[k] == best) return k;
    }
    return 0;  // only when the first value is not a number: then it stays the best, as before
}

}  // namespace

RecognizedText CtcDecoder::decode(const float* probabilities, int steps, int classes) const {
    std::vector<std::string_view> kept;
    std::vector<float> kept_scores;
    int previous = -1;
    for (int t = 0; t < steps; ++t) {
        const float* row = probabilities + static_cast<std::size_t>(t) * classes;
        const int best = _best_class(row, classes);
        if (best != 0 && best != previous) {
            const std::size_t key = static_cast<std::size_t>(best) - 1;
            kept.push_back(key < keys_.size() ? std::string_view(keys_[key]) : std::string_view(" "));
            kept_scores.push_back(row[best]);
        }
        previous = best;
    }
    std::size_t first = 0;
    std::size_t last = kept.size();
    while (first < last && kept[first] == " ") ++first;
    while (last > first && kept[last - 1] == " ") --last;
    RecognizedText result;
    float total = 0;
    for (std::size_t i = first; i < last; ++i) {
        result.text += kept[i];
        total += kept_scores[i];
    }
    if (last > first) result.score = total / static_cast<float>(last - first);
    return result;
}

}  // namespace tessavel::ocr
