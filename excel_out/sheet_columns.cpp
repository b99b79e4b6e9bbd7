/*
 * Turns a table of column descriptions and a row of values into styled cells handed to a
 * WorkbookWriter. write_header builds its values from the column names and goes through write_row
 * too, so header and other rows share one path; rows below the header are also checked against the
 * column kinds and given number formats. A value that does not fit stops the row with an
 * ExcelError after the cells to its left have been passed on.
 */
#include "excel_out/sheet_columns.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/money.h"

namespace tessavel::excel_out {

namespace {

// Empty fits every column; a text only a text column; a number only a number column, and an
// integral one an integer column.
bool _fits(CellKind kind, const CellValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    if (kind == CellKind::text) return std::holds_alternative<std::string_view>(value);
    // Null for a text, which is thus refused here; in an integer column 3.0 fits and 3.5 does not.
    const double* number = std::get_if<double>(&value);
    return number && (kind == CellKind::number || std::trunc(*number) == *number);
}

std::string_view _number_format(const SheetColumn& column, const CellValue& value) {
    // The value matters only in a PERCENT column: 0.13 keeps 0%, 0.015 gets 0.0%.
    const double* number = std::get_if<double>(&value);
    return column.number_format == PERCENT && number ? percent_format(*number) : column.number_format;
}

}  // namespace

std::string_view percent_format(double rate) { return is_whole_percent(rate) ? PERCENT : PERCENT_TENTHS; }

void write_row(WorkbookWriter& writer, lxw_worksheet* sheet, int row,
               std::span<const SheetColumn> columns, std::span<const CellValue> values,
               RowKind kind, std::string_view file) {
    if (values.size() != columns.size()) throw ExcelError("工作表行的列数不符");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        if (kind != RowKind::header && !_fits(columns[i].kind, values[i])) {
            throw ExcelError("「" + std::string(columns[i].header) + "」列的值类型不符");
        }
        // _style counts columns from 1, so index 5 (F) is the first one flushed right in a body
        // row.
        CellStyle style = _style(kind, column + 1);
        if (kind != RowKind::header) style.number_format = _number_format(columns[i], values[i]);
        writer.write(sheet, row, column, values[i], style, {file, columns[i].header});
    }
}

void write_header(WorkbookWriter& writer, lxw_worksheet* sheet, std::span<const SheetColumn> columns) {
    std::vector<CellValue> values;
    values.reserve(columns.size());
    for (const SheetColumn& column : columns) values.emplace_back(column.header);
    write_row(writer, sheet, 0, columns, values, RowKind::header, {});
}

void _autofit(WorkbookWriter& writer, lxw_worksheet* sheet, std::span<const SheetColumn> columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        writer.set_column_width(sheet, static_cast<int>(i), columns[i].width);
    }
}

}  // namespace tessavel::excel_out
