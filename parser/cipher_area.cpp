#include "parser/cipher_area.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "parser/form_labels.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/page_frame.h"
#include "parser/text_lines.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

// The label's characters are spread over the area's height, the cipher's four lines too, so
// its first and last line may lie beyond the label's ends by up to half a line's pitch.
constexpr double ROWS_BEYOND = 1.5 * ROW_HEIGHT;
// The cipher's lines begin at one x and follow each other a row's pitch apart; a label read
// without one of its characters is shorter than the area, which goes on by these lines.
constexpr double LEFT_ALIGNED = 12;
constexpr double NEXT_LINE = 2 * ROW_HEIGHT;

struct Extent {
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;

    void add(const ocr::Detection& d) {
        for (const ocr::Point& p : d.box) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
    }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

Extent _extent(const ocr::Detection& d) {
    Extent e;
    e.add(d);
    return e;
}

// The whole text is the label, read with the tolerant rule.
bool _is_label(const std::string& text) {
    const std::string bare = remove_whitespace(text);
    const std::vector<LabelAt> found = find_label(bare, CIPHER_AREA_LABEL);
    return std::any_of(found.begin(), found.end(), [&](const LabelAt& at) { return at.begin == 0 && at.end == bare.size(); });
}

std::vector<Extent> _labels(const std::vector<ocr::Detection>& read) {
    std::vector<Extent> labels;
    std::vector<TextLine> lines;
    for (const ocr::Detection& d : read) {
        lines.push_back(_center(d));
        const Extent e = _extent(d);
        if (ocr::holds_vertical_text(e.width(), e.height()) && _is_label(d.text)) labels.push_back(e);
    }
    for (const VerticalLabel& label : vertical_labels(lines)) {
        if (label.label != CIPHER_AREA_LABEL) continue;
        Extent e;
        for (std::size_t i : label.lines) e.add(read[i]);
        labels.push_back(e);
    }
    return labels;
}

double _cy(const Extent& e) { return (e.top + e.bottom) / 2; }

bool _right_of(const Extent& box, const Extent& label) { return box.left > (label.left + label.right) / 2; }

bool _beside(const Extent& box, const Extent& label) {
    return _right_of(box, label) && _cy(box) >= label.top - ROWS_BEYOND && _cy(box) <= label.bottom + ROWS_BEYOND;
}

// The held boxes of the label's area: those beside it, and the lines that continue them above
// and below, beginning where they begin.
std::vector<bool> _area(const std::vector<Extent>& boxes, const Extent& label) {
    std::vector<bool> in(boxes.size(), false);
    double left = 0, top = INFINITY, bottom = -INFINITY;
    std::size_t count = 0;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (!_beside(boxes[k], label)) continue;
        in[k] = true;
        left += boxes[k].left, ++count;
        top = std::min(top, _cy(boxes[k])), bottom = std::max(bottom, _cy(boxes[k]));
    }
    if (count == 0) return in;
    left /= static_cast<double>(count);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            const double cy = _cy(boxes[k]);
            if (in[k] || !_right_of(boxes[k], label) || !within(boxes[k].left, left, LEFT_ALIGNED)) continue;
            if (!within(cy, top, NEXT_LINE) && !within(cy, bottom, NEXT_LINE)) continue;
            in[k] = grew = true;
            top = std::min(top, cy), bottom = std::max(bottom, cy);
        }
    }
    return in;
}

}  // namespace

std::vector<bool> boxes_outside_cipher_area(const std::vector<ocr::Detection>& read,
                                            const std::vector<ocr::Detection>& held) {
    std::vector<bool> outside(held.size(), true);
    std::vector<ocr::Detection> placed;
    std::copy_if(read.begin(), read.end(), std::back_inserter(placed), [](const ocr::Detection& d) { return !d.box.empty(); });
    const PageFrame frame = measure_frame(placed);
    placed = in_rule_frame(std::move(placed), frame);
    const std::vector<Extent> labels = _labels(placed);
    if (labels.empty()) return outside;
    std::vector<Extent> boxes;
    for (const ocr::Detection& d : in_rule_frame(held, frame)) boxes.push_back(_extent(d));
    for (const Extent& label : labels) {
        const std::vector<bool> in = _area(boxes, label);
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (in[k]) outside[k] = false;
        }
    }
    return outside;
}

}  // namespace tessavel::parser
