/*
 * Cuts the page's width into adjoining spans, one per heading, and assigns a box to the span it
 * overlaps most. The constructor fixes the spans; column_of only reads them.
 */
#include "parser/table_columns.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tessavel::parser {

TableColumns::TableColumns(std::vector<ColumnHeading> headings) {
    std::stable_sort(headings.begin(), headings.end(),
                     [](const ColumnHeading& a, const ColumnHeading& b) { return a.x < b.x; });
    constexpr double FAR = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < headings.size(); ++k) {
        // Headings at 100, 200 and 400 give spans that meet at 150 and 300.
        const double left = k == 0 ? -FAR : (headings[k - 1].x + headings[k].x) / 2;
        const double right = k + 1 == headings.size() ? FAR : (headings[k].x + headings[k + 1].x) / 2;
        spans_.push_back({headings[k].kind, left, right});
    }
}

std::optional<Column> TableColumns::column_of(const TextLine& line, std::optional<Column> never) const {
    const double left = line.cx - line.half_width, right = line.cx + line.half_width;
    // Of equal overlaps (a box without width overlaps nothing) the span holding its centre.
    const auto key = [&](const Span& s) {
        // Overlap compares first and is negative for a span the box misses. A box without width at
        // 150 scores 0 on both sides; the half-open test picks the right one.
        return std::pair{std::min(right, s.right) - std::max(left, s.left), line.cx >= s.left && line.cx < s.right};
    };
    const Span* best = nullptr;
    for (const Span& s : spans_) {
        if (s.kind != never && (!best || key(*best) < key(s))) best = &s;
    }
    return best ? std::optional<Column>(best->kind) : std::nullopt;
}

}  // namespace tessavel::parser
