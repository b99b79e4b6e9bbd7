#pragma once
// Where the item table ends below its heading row: at its totals line, read however a photo left
// its word; without one, at the first signature line, or at the page's lowest line.

#include <vector>

#include "parser/finders.h"
#include "parser/line_geometry.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

struct TableEnd {
    double y;
    bool totals_line;  ///< a 合计 or 小计 line (or its row of sums in yen), else not
};

/// A number written with its yen sign, as the totals row prints its sums and no item row does.
bool is_yen_sum(const TableCell& c);

/// The table's end below the heading row at name_y. `lines` is not empty.
TableEnd find_table_end(const SpacedWords& spaced, const std::vector<TextLine>& lines, double name_y);

}  // namespace tessavel::parser
