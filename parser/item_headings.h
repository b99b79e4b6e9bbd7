#pragma once
// The item table's heading row: where each column's heading stands, and where a second table
// printed beside the first (its headings repeated on the same row) begins.

#include <optional>
#include <vector>

#include "parser/line_geometry.h"
#include "parser/table_columns.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

struct Headings {
    std::optional<double> name_y;
    std::optional<double> name_x;
    std::optional<double> model_x;
    std::optional<double> unit_x;
    std::optional<double> qty_x;
    std::optional<double> unit_price_x;
    std::optional<double> amount_x;
    std::optional<double> rate_x;
    std::optional<double> tax_x;
    std::optional<double> seq_x;  ///< 序号, where the table numbers its lines

    /// The headings found, as the columns they head.
    std::vector<ColumnHeading> columns() const;
};

/// The headings of the page's item table; no name_y when no name heading is read.
Headings find_headings(const SpacedWords& spaced, const std::vector<TextLine>& lines);

/// Where a second table stands beside the one `h` found: a name heading again on the heading row
/// to the right of an amount heading ("项目 金额 项目 金额"). The x between the two tables: midway
/// between that name heading and the heading before it.
std::optional<double> second_table_at(const SpacedWords& spaced, const std::vector<TextLine>& lines,
                                      const Headings& h);

}  // namespace tessavel::parser
