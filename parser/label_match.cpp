#include "parser/label_match.h"

#include <algorithm>
#include <string>

#include "common/utf8_text.h"
#include "parser/line_geometry.h"

namespace tessavel::parser {

namespace {

constexpr std::size_t EXACT_UP_TO = 2;
constexpr std::size_t CHARACTERS_PER_MISREADING = 4;
// How far after a label its colon may stand: "/纳税人识别号" after "统一社会信用代码".
constexpr std::size_t LABEL_TAIL_CHARS = 8;

// The comparison sees both widths of the punctuation recognisers confuse as one.
char32_t _folded(char32_t c) {
    switch (c) {
    case U'(': return U'（';
    case U')': return U'）';
    case U':': return U'：';
    default: return c;
    }
}

// The text's characters other than whitespace, with where each begins and ends in the bytes.
struct Spelled {
    std::u32string chars;
    std::vector<std::size_t> begin;
    std::vector<std::size_t> end;
};

Spelled _spelled(std::string_view text) {
    Spelled s;
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        if (!is_whitespace(c.value)) {
            s.chars.push_back(_folded(c.value));
            s.begin.push_back(at);
            s.end.push_back(at + c.size);
        }
        return true;
    });
    return s;
}

std::u32string _folded_chars(std::string_view label) { return _spelled(label).chars; }

struct Cell {
    std::size_t cost;
    std::size_t start;  // text index where the match begins
};

}  // namespace

std::size_t misreadings_allowed(std::size_t code_points) {
    if (code_points <= EXACT_UP_TO) return 0;
    return std::max<std::size_t>(1, code_points / CHARACTERS_PER_MISREADING);
}

std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::initializer_list<std::string_view> rivals) {
    const Spelled t = _spelled(text);
    const std::u32string p = _folded_chars(label);
    std::vector<LabelAt> found;
    if (p.empty() || t.chars.empty()) return found;
    const std::size_t allowed = misreadings_allowed(p.size());

    // Edit distance of the label against every piece of the text ending at j (Sellers): the
    // piece may begin anywhere, so row 0 costs nothing.
    struct Candidate {
        std::size_t cost, start, end;  // text indices, end one past
    };
    std::vector<Candidate> candidates;
    std::vector<Cell> previous(p.size() + 1), current(p.size() + 1);
    for (std::size_t i = 0; i <= p.size(); ++i) previous[i] = {i, 0};
    for (std::size_t j = 1; j <= t.chars.size(); ++j) {
        current[0] = {0, j};
        for (std::size_t i = 1; i <= p.size(); ++i) {
            const Cell diagonal{previous[i - 1].cost + (p[i - 1] == t.chars[j - 1] ? 0 : 1), previous[i - 1].start};
            const Cell extra{previous[i].cost + 1, previous[i].start};   // a character the label lacks
            const Cell lost{current[i - 1].cost + 1, current[i - 1].start};  // a label character not read
            // Of equal costs the longest piece, so that a match begins at its first character.
            Cell best = diagonal;
            for (const Cell& c : {extra, lost}) {
                if (c.cost < best.cost || (c.cost == best.cost && c.start < best.start)) best = c;
            }
            current[i] = best;
        }
        if (current[p.size()].cost <= allowed && current[p.size()].start < j) {
            candidates.push_back({current[p.size()].cost, current[p.size()].start, j});
        }
        std::swap(previous, current);
    }

    std::vector<std::u32string> rival_chars;
    for (std::string_view r : rivals) rival_chars.push_back(_folded_chars(r));
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cost != b.cost) return a.cost < b.cost;
        if (a.start != b.start) return a.start < b.start;
        return a.end < b.end;
    });
    std::vector<Candidate> taken;
    for (const Candidate& c : candidates) {
        const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                          [&](const Candidate& o) { return c.start < o.end && o.start < c.end; });
        if (overlaps) continue;
        const std::u32string piece = t.chars.substr(c.start, c.end - c.start);
        // A rival read exactly keeps its place: no weaker reading of this label may take it.
        if (c.cost > 0 && std::find(rival_chars.begin(), rival_chars.end(), piece) != rival_chars.end()) {
            taken.push_back(c);
            continue;
        }
        taken.push_back(c);
        found.push_back({t.begin[c.start], t.end[c.end - 1], c.cost});
    }
    return found;
}

std::string value_after_label(const std::vector<TextLine>& lines, std::size_t i, const LabelAt& at) {
    std::string_view rest = std::string_view(lines[i].text).substr(at.end);
    // The colon may follow a second, misread label ("统一社会信用代码/前税人U号："): the value
    // starts after it.
    const std::size_t colon = std::min(rest.find("："), rest.find(':'));
    if (colon != std::string_view::npos && code_point_count(rest.substr(0, colon)) <= LABEL_TAIL_CHARS) {
        rest.remove_prefix(colon + (rest.substr(colon).starts_with(":") ? 1 : std::string_view("：").size()));
    }
    std::string value = trim_whitespace(rest);
    if (!value.empty()) return value;
    const std::optional<std::size_t> beside = box_beside(lines, i);
    return beside ? trim_whitespace(lines[*beside].text) : std::string();
}

}  // namespace tessavel::parser
