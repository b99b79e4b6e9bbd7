/*
 * Decides whether a layer can replace OCR by counting the characters in its boxes and weighing
 * them against the extraction report. The checks run in a fixed order and the first that fails
 * names the verdict, so a layer with several defects reports only one.
 */
#include "textlayer/soundness.h"

#include "common/utf8_text.h"
#include "textlayer/text_chars.h"

namespace tessavel::textlayer {

Verdict judge(const TextLayer& layer) {
    std::uint64_t chars = 0, cjk = 0, garbled = 0;
    for (const auto& box : layer.boxes) {
        for (char32_t c : decode_utf8(box.text)) {
            if (is_whitespace(c)) continue;
            ++chars;
            if (is_ideograph(c)) ++cjk;
            if (is_garbled(c)) ++garbled;
        }
    }
    const auto& report = layer.report;
    if (report.uninked_chars > 0) return Verdict::painted_over;
    if (report.invisible_chars > chars) return Verdict::mostly_invisible;
    if (report.tilted_chars > chars) return Verdict::mostly_tilted;
    // Sideways characters were left out of the boxes, so they are added to the total here. With 80
    // characters in boxes, 20 sideways pass (20 of 100) and 21 fail (21 > 20.2).
    if (report.sideways_chars > MAX_SIDEWAYS_SHARE * static_cast<double>(chars + report.sideways_chars)) {
        return Verdict::sideways;
    }
    if (chars < MIN_CHARS) return Verdict::too_few_chars;
    // At least MIN_CHARS characters are present by now. One garbled character fails a layer of 49
    // (1 > 0.98) but not one of 50.
    if (garbled > MAX_GARBLED_SHARE * static_cast<double>(chars)) return Verdict::garbled;
    if (cjk < MIN_CJK) return Verdict::no_cjk;
    return Verdict::sound;
}

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::sound:
            return "sound";
        case Verdict::too_few_chars:
            return "too few chars";
        case Verdict::no_cjk:
            return "no CJK";
        case Verdict::garbled:
            return "garbled";
        case Verdict::sideways:
            return "sideways";
        case Verdict::mostly_tilted:
            return "mostly tilted";
        case Verdict::mostly_invisible:
            return "mostly invisible";
        case Verdict::painted_over:
            return "painted over";
    }
    return "unknown";
}

}  // namespace tessavel::textlayer
