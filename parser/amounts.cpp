// The grand total (价税合计): the amount in figures after "（小写）", else the largest yen
// amount, else a number beside a "合计" line.

#include <algorithm>
#include <array>
#include <string>

#include "parser/figure_readings.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/numbers.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

const std::string YEN = "[￥¥]";
constexpr std::array<std::string_view, 2> YEN_SIGNS = {"￥", "¥"};

// After the label: the yen sign photos misread, the number, then the marks and digits after it
// that a misread separator may have cut off (figure_readings).
std::string _figures_after_label() {
    return std::string(WS) + "*" + std::string(YEN_AS_READ) + "?" + std::string(WS) + "*(" + std::string(NUM) +
           ")([\\p{Nd},，.．。、\\- \u3000]*)";
}

// Photos lose a parenthesis now and then, and misread the yen sign.
const Pattern& _in_figures() {
    static const Pattern p("[（(]?小写[)）]?" + _figures_after_label());
    return p;
}

// The same after the label read as the form's words are ("（小号）", "（小）").
const Pattern& _after_figures_label() {
    static const Pattern p("^" + _figures_after_label());
    return p;
}

// The figures after their label: groups[1] the number, groups[2] what may continue it.
std::optional<Match> _figures(const std::string& full_text) {
    const std::string text = mend_thousands(full_text);
    if (auto m = _in_figures().find(text)) return m;
    for (const LabelAt& at : find_label(text, FIGURES_LABEL, {WORDS_LABEL})) {
        if (auto m = _after_figures_label().find(std::string_view(text).substr(at.end))) return m;
    }
    return std::nullopt;
}

const Pattern& _yen_amount() {
    static const Pattern p(YEN + std::string(WS) + "*(" + std::string(NUM) + ")");
    return p;
}

const Pattern& _bare_amount() {
    static const Pattern p(YEN + "?(" + std::string(NUM) + ")");
    return p;
}

bool _nonzero(const std::optional<double>& v) { return v && *v != 0; }

std::optional<double> _largest_yen_amount(const std::vector<TextLine>& lines) {
    std::optional<double> largest;
    for (const TextLine& line : lines) {
        if (!contains_any(line.text, YEN_SIGNS)) continue;
        for (const Match& m : _yen_amount().find_all(mend_thousands(line.text))) {
            const std::optional<double> v = to_f32(m.groups[1]);
            if (_nonzero(v) && (!largest || *v > *largest)) largest = v;
        }
    }
    return largest;
}

// The amount may stand in its own box on the totals row, away from "合计".
std::optional<double> _beside_total_word(const std::vector<TextLine>& lines) {
    for (const TextLine& total : lines) {
        if (!contains(remove_whitespace(total.text), TOTAL_ROW_WORD)) continue;
        for (const TextLine& other : lines) {
            if (&other == &total || !within(other.cy, total.cy, ROW_HEIGHT)) continue;
            if (auto m = _bare_amount().match_whole(mend_thousands(remove_whitespace(other.text)))) {
                const std::optional<double> v = to_f32(m->groups[1]);
                if (_nonzero(v)) return v;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> _find_total_in_figures(const std::string& full_text) {
    if (auto m = _figures(full_text)) return to_f32(m->groups[1]);
    return std::nullopt;
}

std::vector<double> _find_total_readings(const std::string& full_text) {
    if (auto m = _figures(full_text)) {
        if (!to_f32(m->groups[1])) return {};
        return figure_readings(m->groups[1] + m->groups[2]);
    }
    return {};
}

std::optional<double> _find_total(const std::string& full_text, const std::vector<TextLine>& lines) {
    // Once "（小写）" is followed by a number, that number decides, even when it is 0 or no
    // number at all: the page then states its total, and no other amount may stand in.
    if (auto m = _figures(full_text)) return to_f32(m->groups[1]);
    if (auto v = _largest_yen_amount(lines)) return v;
    return _beside_total_word(lines);
}

}  // namespace tessavel::parser
