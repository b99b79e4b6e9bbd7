#pragma once
// Owner of one libxlsxwriter workbook that is saved under a temporary name beside its target
// and renamed onto the target only when the whole file was written.

#include <filesystem>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "excel_out/exact_numbers.h"
#include "excel_out/styles.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tessavel::excel_out {

/// An empty cell, a text or a number (counts are numbers with an integral value).
using CellValue = std::variant<std::monostate, std::string_view, double>;

/// What a written cell belongs to, for error messages: the record's file and the column.
struct CellOrigin {
    std::string_view file;
    std::string_view field;
};

class WorkbookWriter {
public:
    /// Nothing touches `target` before commit(). Throws ExcelError at once, naming the reason,
    /// when no file can be created beside the target. With `constant_memory` rows go to disk as
    /// they are finished; each sheet's rows must then be written top to bottom, and settings
    /// that name rows (the filter range) made before them.
    WorkbookWriter(const std::filesystem::path& target, bool constant_memory);
    /// Without a successful commit() the workbook is discarded and no file is left behind.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    lxw_worksheet* add_sheet(std::string_view name);

    /// Writes one cell with its style; `row` and `column` count from 0. Texts that an xlsx
    /// cannot hold verbatim are stored escaped; invalid UTF-8 and non-finite numbers throw
    /// ExcelError naming `origin`.
    void write(lxw_worksheet* sheet, int row, int column, const CellValue& value,
               const CellStyle& style, const CellOrigin& origin);

    void set_column_width(lxw_worksheet* sheet, int column, double width);
    void freeze_panes(lxw_worksheet* sheet, int first_free_row, int first_free_column);
    void set_autofilter(lxw_worksheet* sheet, int first_row, int first_column, int last_row,
                        int last_column);
    void activate(lxw_worksheet* sheet);

    /// Saves the workbook and renames it onto the target, replacing a file there.
    /// Throws ExcelError naming the reason; the target is then unchanged.
    void commit();

private:
    lxw_format* _format_for(const CellStyle& style);
    void _check(int error, std::string_view what, const CellOrigin& origin) const;
    int _close_workbook();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    lxw_workbook* workbook_ = nullptr;  // null once closed
    std::vector<lxw_worksheet*> sheets_;
    std::map<CellStyle, lxw_format*> formats_;
    ExactNumbers exact_numbers_;
};

}  // namespace tessavel::excel_out
