/*
 * Lists the values a printed figure may stand for and picks the one that another figure confirms.
 * The text is read once by the number pattern and once as groups of digits split at marks, and the
 * groups are then rejoined under each separator rule. Order matters: the pattern's reading goes in
 * first, and confirmation takes the earliest match.
 */
#include "parser/figure_readings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/utf8_text.h"
#include "parser/numbers.h"
#include "parser/patterns.h"

namespace tessavel::parser {

namespace {

constexpr std::size_t THOUSANDS_GROUP = 3;
constexpr std::size_t MOST_DECIMALS = 2;
// A run of digits alone is read as cents only from three digits on ("113000" for "1130.00").
constexpr std::size_t FEWEST_CENT_DIGITS = 3;

const Pattern& _leading_number() {
    static const Pattern p("^(" + std::string(NUM) + ")");
    return p;
}

bool _space(char32_t c) { return c == U' ' || c == U'\u3000'; }
// A hyphen inside a number is a comma or point misread ("147-356.14").
bool _mark(char32_t c) {
    return c == U',' || c == U'，' || c == U'.' || c == U'．' || c == U'。' || c == U'、' || c == U'-';
}

std::optional<char> _digit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<char>(c);
    if (c >= U'０' && c <= U'９') return static_cast<char>('0' + (c - U'０'));
    return std::nullopt;
}

// The groups of digits of the number at the start of the text, split where a mark stands;
// spaces between digits join their groups.
std::vector<std::string> _digit_groups(std::string_view text) {
    // A mark only sets a flag, and the new group opens when a digit follows, so "12," gives one
    // group and no empty one. A second mark in a row, or a space after a mark, ends the number.
    std::vector<std::string> groups(1);
    bool after_mark = false;
    for (char32_t c : decode_utf8(text)) {
        if (const std::optional<char> d = _digit(c)) {
            if (after_mark) groups.emplace_back();
            groups.back().push_back(*d);
            after_mark = false;
        } else if (_mark(c) && !groups.back().empty() && !after_mark) {
            after_mark = true;
        } else if (!_space(c) || groups.back().empty() || after_mark) {
            break;
        }
    }
    // Text that does not start with a digit leaves one empty group; clearing it lets the caller
    // test for emptiness.
    if (groups.front().empty()) groups.clear();
    return groups;
}

// An empty range passes, so "12.50" needs no thousands group. Callers start at 1, which leaves the
// first group's length unchecked.
bool _thousands(const std::vector<std::string>& groups, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i)
        if (groups[i].size() != THOUSANDS_GROUP) return false;
    return true;
}

std::string _joined(const std::vector<std::string>& groups, std::size_t end) {
    std::string digits;
    for (std::size_t i = 0; i < end; ++i) digits += groups[i];
    return digits;
}

void _add(std::vector<double>& readings, const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) return;
    if (std::none_of(readings.begin(), readings.end(), [&](double r) { return r == *value; }))
        readings.push_back(*value);
}

}  // namespace

std::vector<double> figure_readings(std::string_view text) {
    std::vector<double> readings;
    if (auto m = _leading_number().find(mend_thousands(text))) _add(readings, to_f32(m->groups[1]));
    const std::vector<std::string> groups = _digit_groups(text);
    if (groups.empty()) return readings;
    const std::size_t n = groups.size();
    // "123，118.11" splits into 123, 118 and 11, and is joined as 123118.11.
    if (n > 1 && groups.back().size() <= MOST_DECIMALS && _thousands(groups, 1, n - 1))
        _add(readings, to_f32(_joined(groups, n - 1) + "." + groups.back()));
    // "1.130" has three digits after its mark, so it is read here as 1130.
    if (n > 1 && _thousands(groups, 1, n)) _add(readings, to_f32(_joined(groups, n)));
    if (n == 1 && groups.front().size() >= FEWEST_CENT_DIGITS) {
        const std::string& digits = groups.front();
        _add(readings, to_f32(digits.substr(0, digits.size() - MOST_DECIMALS) + "." + digits.substr(digits.size() - MOST_DECIMALS)));
    }
    return readings;
}

std::optional<double> other_reading_confirmed(std::string_view text, double as_read, double source) {
    if (same_money(as_read, source)) return std::nullopt;
    const std::vector<double> readings = figure_readings(text);
    const std::optional<std::size_t> confirmed = confirmed_reading(readings, {source});
    if (!confirmed || same_money(readings[*confirmed], as_read)) return std::nullopt;
    return readings[*confirmed];
}

// Rounding to whole cents first keeps tiny floating-point differences from separating equal sums.
bool same_money(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

std::optional<std::size_t> confirmed_reading(const std::vector<double>& readings, const std::vector<double>& sources) {
    // Readings form the outer loop, so their order decides, not that of the sources: with readings
    // 113000 and 1130 and both stated, 113000 wins.
    for (std::size_t i = 0; i < readings.size(); ++i)
        if (std::any_of(sources.begin(), sources.end(), [&](double s) { return same_money(readings[i], s); })) return i;
    return std::nullopt;
}

}  // namespace tessavel::parser
