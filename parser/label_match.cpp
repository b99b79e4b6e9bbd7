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
struct SpelledChar {
    char32_t c;
    std::size_t begin, end;
};

std::vector<SpelledChar> _spelled(std::string_view text) {
    std::vector<SpelledChar> s;
    s.reserve(text.size());
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        if (!is_whitespace(c.value)) s.push_back({folded_width(c.value), at, at + c.size});
        return true;
    });
    return s;
}

std::u32string _folded_chars(std::string_view label) {
    std::u32string chars;
    for_each_code_point(label, [&](CodePoint c, std::size_t) {
        if (!is_whitespace(c.value)) chars.push_back(folded_width(c.value));
        return true;
    });
    return chars;
}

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

// Whether the text holds enough of the label's characters as printed: every one a reading
// within the allowed cost does not keep costs at least LIKELIEST_COST, so a text holding too
// few of them is passed over before any distance is worked out.
bool _may_hold(std::string_view text, std::string_view label) {
    std::size_t held = 0, n = 0;
    for_each_code_point(label, [&](CodePoint c, std::size_t at) {
        if (is_whitespace(c.value)) return true;
        ++n;
        bool holds = text.find(label.substr(at, c.size)) != std::string_view::npos;
        for (const auto& [half, full] : HALF_AND_FULL_WIDTH)
            if (!holds && c.value == full) holds = text.find(half) != std::string_view::npos;
        held += holds;
        return true;
    });
    return n > 0 && held >= characters_kept(n);
}

}  // namespace

char32_t folded_width(char32_t c) {
    for (const auto& [half, full] : HALF_AND_FULL_WIDTH)
        if (c == static_cast<char32_t>(half)) return full;
    return c;
}

std::size_t characters_kept(std::size_t code_points) {
    const auto misread = static_cast<std::size_t>(misreading_cost_allowed(code_points) / LIKELIEST_COST + 1e-9);
    return code_points > misread ? code_points - misread : 1;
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
    if (!_may_hold(text, label)) return {};
    const Pattern p(label);
    const std::size_t n = p.chars.size();
    const std::vector<SpelledChar> t = _spelled(text);
    std::vector<LabelAt> found;
    if (t.empty()) return found;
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
    for (std::size_t j = 1; j <= t.size(); ++j) {
        current[0] = {0, 0, j};
        for (std::size_t i = 1; i <= n; ++i) {
            const int substitution = p.substitution(i - 1, t[j - 1].c);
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
        if (current[n].cost <= allowed && current[n].start < j && (!with_colon || t[j - 1].c == U'：')) {
            candidates.push_back({current[n].cost, current[n].edits, current[n].start, j});
        }
        std::swap(previous, current);
    }
    if (candidates.empty()) return found;

    // Where the rivals are read, looked for once a reading of this label is not exact.
    // Whether a rival is read better overlapping the place: looked for in the text around it
    // only, as far again as the label is long on either side.
    const auto rival_reads_better = [&](std::size_t start, std::size_t end, double cost) {
        const std::size_t from = t[start > n ? start - n : 0].begin;
        const std::size_t to = t[std::min(t.size(), end + n) - 1].end;
        const std::string_view around = text.substr(from, to - from);
        for (std::string_view r : rivals) {
            if (r == label) continue;
            for (const LabelAt& at : find_label(around, r))
                if (from + at.begin < t[end - 1].end && t[start].begin < from + at.end && at.cost < cost) return true;
        }
        return false;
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
        const LabelAt at{t[c.start].begin, t[c.end - 1].end, c.edits, static_cast<double>(c.cost) / UNIT};
        if (c.cost == 0 || !rival_reads_better(c.start, c.end, at.cost)) found.push_back(at);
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
