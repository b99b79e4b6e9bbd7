#include "parser/label_match.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "parser/confusions.h"

#include "common/utf8_text.h"
#include "parser/line_geometry.h"

namespace tessavel::parser {

namespace {

constexpr std::size_t EXACT_UP_TO = 2;
constexpr std::size_t CHARACTERS_PER_MISREADING = 4;
// A word of two characters is still read with one of them misread as the recogniser often does.
constexpr double TWO_CHARACTER_COST = MEASURED_COST;
// How far after a label its colon may stand: "/纳税人识别号" after "统一社会信用代码".
constexpr std::size_t LABEL_TAIL_CHARS = 8;

// The comparison sees both widths of the punctuation recognisers confuse as one.
struct Widths {
    char half;
    char32_t full;
};
constexpr Widths HALF_AND_FULL_WIDTH[] = {{'(', U'（'}, {')', U'）'}, {':', U'：'}};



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
            s.chars.push_back(folded_width(c.value));
            s.begin.push_back(at);
            s.end.push_back(at + c.size);
        }
        return true;
    });
    return s;
}

std::u32string _folded_chars(std::string_view label) { return _spelled(label).chars; }

// Costs in hundredths, so that equal costs compare equal.
constexpr int UNIT = 100;
int _units(double cost) { return static_cast<int>(std::lround(cost * UNIT)); }

// The label's characters, each with the characters the recogniser reads in its place and what
// that costs, looked up once a search.
struct Pattern {
    std::u32string chars;
    std::vector<std::span<const Confusion>> confusions;

    explicit Pattern(std::string_view label) : chars(_folded_chars(label)) {
        confusions.reserve(chars.size());
        for (char32_t c : chars) confusions.push_back(confusions_of(c));
    }
    int substitution(std::size_t i, char32_t read) const {
        if (chars[i] == read) return 0;
        for (const Confusion& c : confusions[i])
            if (c.read == read) return _units(misreading_cost(c));
        return UNIT;
    }
};

struct Cell {
    int cost;
    std::size_t edits;
    std::size_t start;  // text index where the match begins
};

// Every reading within the allowed cost keeps at least one of the label's characters as printed
// (misreading all of them costs more than any label allows), so a text holding none of them is
// passed over before any distance is worked out.
bool _holds_a_character_of(std::string_view text, std::string_view label) {
    bool holds = false;
    for_each_code_point(label, [&](CodePoint c, std::size_t at) {
        if (is_whitespace(c.value)) return true;
        holds = text.find(label.substr(at, c.size)) != std::string_view::npos;
        for (const auto& [half, full] : HALF_AND_FULL_WIDTH)
            if (!holds && c.value == full) holds = text.find(half) != std::string_view::npos;
        return !holds;
    });
    return holds;
}

}  // namespace

char32_t folded_width(char32_t c) {
    for (const auto& [half, full] : HALF_AND_FULL_WIDTH)
        if (c == static_cast<char32_t>(half)) return full;
    return c;
}

std::size_t misreadings_allowed(std::size_t code_points) {
    if (code_points <= EXACT_UP_TO) return 0;
    return std::max<std::size_t>(1, code_points / CHARACTERS_PER_MISREADING);
}

double misreading_cost_allowed(std::size_t code_points) {
    if (code_points == EXACT_UP_TO) return TWO_CHARACTER_COST;
    return static_cast<double>(misreadings_allowed(code_points)) * UNLIKELY_COST;
}

std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::initializer_list<std::string_view> rivals) {
    return find_label(text, label, std::span<const std::string_view>(rivals.begin(), rivals.size()));
}

std::vector<LabelAt> find_label(std::string_view text, std::string_view label,
                                std::span<const std::string_view> rivals) {
    if (!_holds_a_character_of(text, label)) return {};
    const Spelled t = _spelled(text);
    const Pattern p(label);
    const std::size_t n = p.chars.size();
    std::vector<LabelAt> found;
    if (n == 0 || t.chars.empty()) return found;
    const int allowed = _units(misreading_cost_allowed(n));
    // A label given with its colon is read with it: the colon is what tells a label from a word.
    const bool with_colon = p.chars.back() == U'：';

    // Weighted edit distance of the label against every piece of the text ending at j
    // (Sellers): the piece may begin anywhere, so row 0 costs nothing.
    struct Candidate {
        int cost;
        std::size_t edits, start, end;  // text indices, end one past
    };
    std::vector<Candidate> candidates;
    std::vector<Cell> previous(n + 1), current(n + 1);
    for (std::size_t i = 0; i <= n; ++i) previous[i] = {static_cast<int>(i) * UNIT, i, 0};
    for (std::size_t j = 1; j <= t.chars.size(); ++j) {
        current[0] = {0, 0, j};
        for (std::size_t i = 1; i <= n; ++i) {
            const int substitution = p.substitution(i - 1, t.chars[j - 1]);
            const Cell diagonal{previous[i - 1].cost + substitution, previous[i - 1].edits + (substitution ? 1 : 0),
                                previous[i - 1].start};
            const Cell extra{previous[i].cost + UNIT, previous[i].edits + 1, previous[i].start};  // a character the label lacks
            const Cell lost{current[i - 1].cost + UNIT, current[i - 1].edits + 1, current[i - 1].start};  // a label character not read
            // Of equal costs the longest piece, so that a match begins at its first character.
            Cell best = diagonal;
            for (const Cell& c : {extra, lost}) {
                if (c.cost < best.cost || (c.cost == best.cost && c.start < best.start)) best = c;
            }
            current[i] = best;
        }
        if (current[n].cost <= allowed && current[n].start < j && (!with_colon || t.chars[j - 1] == U'：')) {
            candidates.push_back({current[n].cost, current[n].edits, current[n].start, j});
        }
        std::swap(previous, current);
    }
    if (candidates.empty()) return found;

    // Where the rivals are read, looked for once a reading of this label is not exact.
    std::optional<std::vector<LabelAt>> rival_places;
    const auto rival_reads_better = [&](std::size_t begin, std::size_t end, double cost) {
        if (!rival_places) {
            rival_places.emplace();
            for (std::string_view r : rivals)
                if (r != label)
                    for (const LabelAt& at : find_label(text, r)) rival_places->push_back(at);
        }
        return std::any_of(rival_places->begin(), rival_places->end(), [&](const LabelAt& r) {
            return r.begin < end && begin < r.end && r.cost < cost;
        });
    };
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
        taken.push_back(c);
        // A rival read better where this label is read keeps its place: no weaker reading of this
        // label may take it.
        const LabelAt at{t.begin[c.start], t.end[c.end - 1], c.edits, static_cast<double>(c.cost) / UNIT};
        if (c.cost == 0 || !rival_reads_better(at.begin, at.end, at.cost)) found.push_back(at);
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
