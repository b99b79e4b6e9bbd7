/*
 * Scores an OCR output against the strings a page is known to hold, once by characters counted
 * without regard to order and once by strings found whole. Both sides pass through the same
 * normalisation first, so spacing and character width cannot cause a miss. An engine's detections
 * are joined into one text to be scored this way.
 */
#include "text_accuracy.h"

#include "common/utf8_text.h"
#include "layout_space.h"

#include <map>

namespace tessavel::ocr::testing {

namespace {

std::u32string _normalized(const std::string& s) {
    std::u32string out;
    for (char32_t c : decode_utf8(s)) {
        if (is_layout_space(c)) continue;
        // The full-width forms run parallel to ASCII, so one offset maps them: 0xFF11 becomes
        // 0x31, the digit 1. The yen sign lies outside that range and needs its own line.
        if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
        if (c == 0xFFE5) c = 0xA5;
        out.push_back(c);
    }
    return out;
}

}  // namespace

Accuracy measure_accuracy(const std::vector<std::string>& known, const std::string& output) {
    const std::u32string text = _normalized(output);
    std::map<char32_t, int> available;
    for (char32_t c : text) ++available[c];
    std::size_t total = 0;
    std::size_t matched = 0;
    std::size_t strings_found = 0;
    std::size_t strings = 0;
    Accuracy a;
    for (const std::string& k : known) {
        const std::u32string want = _normalized(k);
        // An empty string would be found in any output and raise the share, so it is not counted.
        if (want.empty()) continue;
        ++strings;
        const bool found = text.find(want) != std::u32string::npos;
        if (found) ++strings_found;
        if (want.find(U'*') != std::u32string::npos) {
            ++a.star_strings;
            a.star_found += found;
        }
        if (want.find(U',') != std::u32string::npos) {
            ++a.comma_strings;
            a.comma_found += found;
        }
        for (char32_t c : want) {
            ++total;
            auto it = available.find(c);
            if (it != available.end() && it->second > 0) {
                // Each output character is used up once: a known "11" against a single "1" matches
                // one of two.
                --it->second;
                ++matched;
            }
        }
    }
    if (total) a.characters = static_cast<double>(matched) / static_cast<double>(total);
    if (strings) a.key_strings = static_cast<double>(strings_found) / static_cast<double>(strings);
    return a;
}

std::string joined_texts(const std::vector<Detection>& detections) {
    std::string out;
    for (const Detection& d : detections) out += d.text + "\n";
    return out;
}

}  // namespace tessavel::ocr::testing
