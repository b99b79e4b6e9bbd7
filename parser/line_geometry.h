#pragma once
// Rows and columns of text lines by position alone.

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// Column tolerance: a number belongs to a column only when its centre lies strictly less than
/// this from the heading's centre, horizontally.
inline constexpr double COL_TOL = 175;
/// Row height: a line belongs to a row when its cy differs by less than this from the cy of the
/// row's first line.
inline constexpr double ROW_HEIGHT = 22;

/// A box beside another on its row: rows of small scans are only ~19 px apart, so a value
/// standing in its own box beside its label is looked for within less than the row height.
inline constexpr double BESIDE_TOL = 12;

/// |a - b| < tolerance, strictly.
inline bool within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

/// Row order: cy ascending, then cx; lines equal in both keep their order.
void sort_row_order(std::vector<const TextLine*>& lines);

/// The nearest line to the right of line i whose cy lies within BESIDE_TOL of its; the first in
/// order among equally near ones.
std::optional<std::size_t> box_beside(const std::vector<TextLine>& lines, std::size_t i);

/// Every line to the right of line i whose cy lies within BESIDE_TOL of its, nearest first; of
/// equally near ones the first in order first.
std::vector<std::size_t> boxes_beside(const std::vector<TextLine>& lines, std::size_t i);

/// Splits lines already in row order into rows: a line joins the last opened row when its cy
/// lies within ROW_HEIGHT of that row's first line, else it opens a new row.
template <class T, class CyOf>
std::vector<std::vector<T>> group_rows(const std::vector<T>& sorted, CyOf cy_of) {
    std::vector<std::vector<T>> rows;
    for (const T& item : sorted) {
        if (rows.empty() || !within(cy_of(item), cy_of(rows.back().front()), ROW_HEIGHT))
            rows.emplace_back();
        rows.back().push_back(item);
    }
    return rows;
}

/// Reads words across boxes of one row. Invoices print headings and totals letter-spaced
/// ("合　　计", "金　额"), and the detector often returns each character as a box of its own.
/// Words are read as the form's fixed words are (parser/label_match.h), a few characters
/// misread; a place that reads as well as one of `rivals` (the other words of the same row,
/// such as 税率 beside 税额) is not this word.
class SpacedWords {
public:
    explicit SpacedWords(const std::vector<TextLine>& lines, std::span<const std::string_view> rivals = {});

    /// Whether `word` can be read starting within line i: in its text with whitespace removed,
    /// continued when needed into the next lines to its right on its row (cy within ROW_HEIGHT
    /// of line i's, in cx order, none of that row skipped). The word is not read when line i's
    /// text, or the text read up to the word's end, holds one of `excluded`. Gives the index of
    /// the line the word ends in.
    template <class Words>
    std::optional<std::size_t> read(std::size_t i, std::string_view word, const Words& excluded) const;
    std::optional<std::size_t> read(std::size_t i, std::string_view word) const {
        return read(i, word, std::vector<std::string_view>{});
    }

    /// Line i's text with whitespace removed.
    const std::string& bare(std::size_t i) const { return bare_[i]; }

private:
    struct Reading {
        std::string text;
        std::size_t last;
    };
    std::optional<Reading> _spell(std::size_t i, std::string_view word) const;
    std::size_t _characters_held(std::size_t i, std::string_view word) const;
    bool _may_begin(std::size_t i, std::string_view word) const;
    std::vector<std::size_t> _right_of(std::size_t i) const;

    const std::vector<TextLine>& lines_;
    std::span<const std::string_view> rivals_;
    std::vector<std::string> bare_;
    std::vector<std::u32string> chars_;  ///< the characters of each line's bare text, sorted, once each
    std::vector<std::size_t> sizes_;      ///< code points of each line's bare text
    std::vector<std::size_t> by_cy_;
};

template <class Words>
std::optional<std::size_t> SpacedWords::read(std::size_t i, std::string_view word, const Words& excluded) const {
    const std::optional<Reading> reading = _spell(i, word);
    if (!reading) return std::nullopt;
    for (std::string_view x : excluded)
        if (reading->text.find(x) != std::string::npos) return std::nullopt;
    return reading->last;
}

}  // namespace tessavel::parser
