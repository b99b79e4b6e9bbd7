#pragma once
// Rows and columns of text lines by position alone.

#include <cmath>
#include <cstddef>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

/// Column tolerance: a number belongs to a column only when its centre lies strictly less than
/// this from the heading's centre, horizontally.
inline constexpr double COL_TOL = 175;
/// Row height: a line belongs to a row when its cy differs by less than this from the cy of the
/// row's first line.
inline constexpr double ROW_HEIGHT = 22;

/// |a - b| < tolerance, strictly.
inline bool within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

/// Row order: cy ascending, then cx; lines equal in both keep their order.
void sort_row_order(std::vector<const TextLine*>& lines);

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

}  // namespace tessavel::parser
