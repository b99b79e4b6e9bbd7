#include "parser/line_geometry.h"

#include <algorithm>
#include <numeric>

#include "parser/unicode_text.h"

namespace tessavel::parser {

void sort_row_order(std::vector<const TextLine*>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const TextLine* a, const TextLine* b) {
        if (a->cy != b->cy) return a->cy < b->cy;
        return a->cx < b->cx;
    });
}

std::optional<std::size_t> box_beside(const std::vector<TextLine>& lines, std::size_t i) {
    const std::vector<std::size_t> beside = boxes_beside(lines, i);
    return beside.empty() ? std::nullopt : std::optional<std::size_t>(beside.front());
}

std::vector<std::size_t> boxes_beside(const std::vector<TextLine>& lines, std::size_t i) {
    const TextLine& label = lines[i];
    std::vector<std::size_t> beside;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (lines[j].cx > label.cx && within(lines[j].cy, label.cy, BESIDE_TOL)) beside.push_back(j);
    }
    std::stable_sort(beside.begin(), beside.end(), [&](std::size_t a, std::size_t b) { return lines[a].cx < lines[b].cx; });
    return beside;
}

SpacedWords::SpacedWords(const std::vector<TextLine>& lines) : lines_(lines), by_cy_(lines.size()) {
    bare_.reserve(lines.size());
    for (const TextLine& line : lines) bare_.push_back(remove_whitespace(line.text));
    std::iota(by_cy_.begin(), by_cy_.end(), std::size_t{0});
    std::stable_sort(by_cy_.begin(), by_cy_.end(),
                     [&](std::size_t a, std::size_t b) { return lines[a].cy < lines[b].cy; });
}

std::vector<std::size_t> SpacedWords::_right_of(std::size_t i) const {
    const TextLine& line = lines_[i];
    auto first = std::upper_bound(by_cy_.begin(), by_cy_.end(), line.cy - ROW_HEIGHT,
                                  [&](double y, std::size_t j) { return y < lines_[j].cy; });
    std::vector<std::size_t> row;
    for (auto it = first; it != by_cy_.end() && lines_[*it].cy < line.cy + ROW_HEIGHT; ++it) {
        if (*it != i && within(lines_[*it].cy, line.cy, ROW_HEIGHT) && lines_[*it].cx > line.cx)
            row.push_back(*it);
    }
    std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
        if (lines_[a].cx != lines_[b].cx) return lines_[a].cx < lines_[b].cx;
        return a < b;
    });
    return row;
}

std::optional<SpacedWords::Reading> SpacedWords::_spell(std::size_t i, std::string_view word) const {
    const std::string& own = bare_[i];
    if (own.empty() || word.empty()) return std::nullopt;
    if (own.find(word) != std::string::npos) return Reading{own, i};

    // The word can only go on into the next boxes when this box ends with a part of it; its
    // first character standing somewhere in this box is a cheap precondition for that.
    if (own.find(word.substr(0, code_point_at(word, 0).size)) == std::string::npos) return std::nullopt;

    // A word starting within this box is complete once the text reaches `needed` bytes.
    const std::size_t needed = own.size() + word.size() - 1;
    std::string text = own;
    for (std::size_t j : _right_of(i)) {
        text += bare_[j];
        const std::size_t at = text.find(word);
        if (at < own.size()) return Reading{text, j};
        if (text.size() >= needed) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tessavel::parser
