#pragma once
// The columns of an item table, located from the headings on its heading row. A column runs from
// midway between its heading and its left neighbour's to midway between its heading and its
// right neighbour's; the outer ones run on to the page's edges. A box belongs to the column its
// width overlaps most (a box known by its centre alone, to the one its centre stands in), so that
// a name, a model, a quantity and an amount each keep to their own column.

#include <optional>
#include <vector>

#include "parser/text_lines.h"

namespace tessavel::parser {

enum class Column { name, model, unit, qty, unit_price, amount, rate, tax, seq };

struct ColumnHeading {
    Column kind;
    double x;  ///< where its heading stands
};

class TableColumns {
public:
    explicit TableColumns(std::vector<ColumnHeading> headings);

    /// The column the line stands in, of those but `never` (a column whose cells the line cannot
    /// be); none for a table without headings.
    std::optional<Column> column_of(const TextLine& line, std::optional<Column> never = std::nullopt) const;

private:
    struct Span {
        Column kind;
        double left, right;
    };
    std::vector<Span> spans_;  ///< left to right
};

}  // namespace tessavel::parser
