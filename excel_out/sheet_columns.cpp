#include "excel_out/sheet_columns.h"

#include <vector>

#include "common/error.h"

namespace tessavel::excel_out {

void write_row(WorkbookWriter& writer, lxw_worksheet* sheet, int row,
               std::span<const SheetColumn> columns, std::span<const CellValue> values,
               RowKind kind, std::string_view file) {
    if (values.size() != columns.size()) throw ExcelError("工作表行的列数不符");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        CellStyle style = _style(kind, column + 1);
        if (kind != RowKind::header) style.number_format = columns[i].number_format;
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
