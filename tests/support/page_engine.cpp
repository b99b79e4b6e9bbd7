/*
 * Turns the stored text into detections line by line, without looking at the image, so each call
 * gives the same reading. The UTF-8 check borrows the workbook's text escaping, so both accept
 * exactly the same text.
 */
#include "tests/support/page_engine.h"

#include <cstdlib>

#include "excel_out/xlsx_text.h"

namespace tessavel::testing {

ocr::Reading PageEngine::read(const ocr::PageImage&) {
    std::vector<ocr::Detection> detections;
    for (std::string_view rest = page_; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        // The last line may lack its newline; then all that remains is consumed and the loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        char* after = nullptr;
        const double cx = std::strtod(line.c_str(), &after);
        const double cy = std::strtod(after, &after);
        // Drops one separating space only; further spaces belong to the text.
        std::string text = *after == ' ' ? after + 1 : after;
        if (!is_valid_utf8(text)) continue;
        // Counts bytes, not characters. "100 50 AB" has half 20, so its box spans x 80 to 120 and
        // y 30 to 70; a three-byte Chinese character is 60 pixels wide.
        const double half = 10.0 * static_cast<double>(text.size());
        detections.push_back({{{cx - half, cy - 20}, {cx + half, cy - 20}, {cx + half, cy + 20}, {cx - half, cy + 20}},
                              std::move(text), 0.9});
    }
    return {std::move(detections), ocr::ReadSource::ocr, {}};
}

// The workbook's own test: well-formed UTF-8, no encoded surrogates, no overlong forms.
bool is_valid_utf8(std::string_view text) { return excel_out::escape_xlsx_text(text).has_value(); }

}  // namespace tessavel::testing
