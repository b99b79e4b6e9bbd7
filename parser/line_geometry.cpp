#include "parser/line_geometry.h"

#include <algorithm>
#include <numeric>

#include "parser/confusions.h"
#include "parser/label_match.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

// A letter-spaced word is read a character or two a box.
constexpr std::size_t LETTER_SPACED_PIECE = 2;

}  // namespace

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

SpacedWords::SpacedWords(const std::vector<TextLine>& lines, std::span<const std::string_view> rivals)
    : lines_(lines), rivals_(rivals), by_cy_(lines.size()) {
    bare_.reserve(lines.size());
    chars_.reserve(lines.size());
    for (const TextLine& line : lines) {
        bare_.push_back(remove_whitespace(line.text));
        std::u32string chars = decode_utf8(bare_.back());
        sizes_.push_back(chars.size());
        std::sort(chars.begin(), chars.end());
        chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
        chars_.push_back(std::move(chars));
    }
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

// How many of a word's characters line i holds as printed; a reading of the word keeps at
// least characters_kept of them (parser/label_match.h).
std::size_t SpacedWords::_characters_held(std::size_t i, std::string_view word) const {
    std::size_t held = 0;
    for_each_code_point(word, [&](CodePoint c, std::size_t) {
        held += std::binary_search(chars_[i].begin(), chars_[i].end(), c.value);
        return true;
    });
    return held;
}

// Whether a word may begin in this box and go on into the next ones: the box holds its first
// character, or is a short piece of a letter-spaced word whose first character was misread as
// the recogniser often does.
bool SpacedWords::_may_begin(std::size_t i, std::string_view word) const {
    const CodePoint first = code_point_at(word, 0);
    const auto holds = [&](char32_t c) { return std::binary_search(chars_[i].begin(), chars_[i].end(), c); };
    if (holds(first.value)) return true;
    if (sizes_[i] > LETTER_SPACED_PIECE) return false;
    const std::span<const Confusion> confusions = confusions_of(first.value);
    return std::any_of(confusions.begin(), confusions.end(), [&](const Confusion& c) { return holds(c.read); });
}

std::optional<SpacedWords::Reading> SpacedWords::_spell(std::size_t i, std::string_view word) const {
    const std::string& own = bare_[i];
    if (own.empty() || word.empty()) return std::nullopt;
    if (own.find(word) != std::string::npos) return Reading{own, i};
    const std::size_t held = _characters_held(i, word);
    if (held == 0 && sizes_[i] > LETTER_SPACED_PIECE) return std::nullopt;
    if (held >= characters_kept(code_point_count(word)) && !find_label(own, word, rivals_).empty())
        return Reading{own, i};
    if (!_may_begin(i, word)) return std::nullopt;

    // A word starting within this box is complete once the text holds as many characters again
    // as the word has, and one more for a character read in excess.
    const std::size_t needed = sizes_[i] + code_point_count(word);
    std::string text = own;
    for (std::size_t j : _right_of(i)) {
        text += bare_[j];
        for (const LabelAt& at : find_label(text, word, rivals_))
            if (at.begin < own.size() && at.end > own.size()) return Reading{text, j};
        if (code_point_count(text) > needed) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tessavel::parser
