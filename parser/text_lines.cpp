/*
 * Reduces OCR boxes to the centres, half widths, page width and joined text that finders work
 * from.
 */
#include "parser/text_lines.h"

#include <algorithm>
#include <limits>

namespace tessavel::parser {

TextLine _center(const ocr::Detection& detection) {
    // Infinite starts let the first point set every bound; a box without points would give a NaN
    // centre. Points from x 10 to 50 give cx 30, half_width 20.
    double min_x = std::numeric_limits<double>::infinity();
    double max_x = -min_x;
    double min_y = min_x;
    double max_y = -min_x;
    for (const ocr::Point& p : detection.box) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    return {(min_x + max_x) / 2, (min_y + max_y) / 2, detection.text, (max_x - min_x) / 2};
}

double _page_width(const std::vector<ocr::Detection>& detections) {
    // Stays minus infinity, not 0, when there are no points.
    double width = -std::numeric_limits<double>::infinity();
    for (const ocr::Detection& d : detections)
        for (const ocr::Point& p : d.box) width = std::max(width, p.x);
    return width;
}

std::string _full_text(const std::vector<TextLine>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Goes by index, so an empty text still gets its space.
        if (i > 0) text.push_back(' ');
        text += lines[i].text;
    }
    return text;
}

}  // namespace tessavel::parser
