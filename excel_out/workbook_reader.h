#pragma once
// Reads a saved xlsx back: sheets by name (through the workbook's relationships), cells,
// their styles, and the sheet settings the summary workbook relies on.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "excel_out/last_row_scanner.h"
#include "common/zip_handles.h"

namespace tessavel::excel_out {

struct ReadCell {
    std::string type;   ///< the file's t attribute ("s", "inlineStr", "str", "b", "e"), or "n"
    bool has_value = false;
    std::string value;  ///< the text as shown (escapes resolved) or the number as stored
    int style = 0;      ///< index into the workbook's cell formats
};

struct ReadSide {
    std::string style;  ///< "thin", ... ; empty: no line
    std::string color;  ///< ARGB as stored, e.g. "FFBFBFBF"
};

struct ReadStyle {
    std::string font_name;
    double font_size = 0;
    bool bold = false;
    std::string font_color;
    std::string fill_pattern;  ///< "solid", "none", ...
    std::string fill_color;    ///< the pattern's foreground colour
    ReadSide left, right, top, bottom;
    std::string horizontal;    ///< empty: general
    std::string vertical;      ///< empty: bottom
    std::string number_format;
};

struct ReadSheet {
    int last_row = 0;  ///< highest row number that holds a cell; 0 for none
    std::unordered_map<std::string, ReadCell> cells;  ///< by reference, e.g. "B2"
    std::string frozen_at;   ///< the top-left cell of the frozen pane; empty when not frozen
    std::string autofilter;  ///< e.g. "A1:J3"
    std::map<int, double> widths;  ///< stored column widths by column number (1 = A)

    const ReadCell* cell(std::string_view ref) const;
};

class WorkbookReader {
public:
    /// Throws ExcelError when the file cannot be opened or is not an xlsx workbook.
    explicit WorkbookReader(const std::filesystem::path& path);

    const std::vector<std::string>& sheet_names() const { return sheet_names_; }
    const std::string& active_sheet() const { return active_sheet_; }

    /// The highest row number of the named sheet that holds a cell. Throws ExcelError
    /// when there is no such sheet.
    int last_row_number(std::string_view sheet_name) const;

    /// The sums of the numbers in the named sheet's `cells`, column by column, streamed like
    /// the row count. Throws ExcelError when there is no such sheet.
    std::vector<double> column_sums(std::string_view sheet_name, const SummedCells& cells) const;

    /// The whole named sheet. Throws ExcelError when there is no such sheet.
    ReadSheet sheet(std::string_view sheet_name) const;

    ReadStyle style(int index) const;

private:
    const std::string& _sheet_part(std::string_view sheet_name) const;
    LastRowScanner _scan(std::string_view sheet_name, SummedCells cells) const;
    std::string _sheet_xml(std::string_view sheet_name) const;
    /// The part's bytes; empty when the workbook has no such part.
    std::string _entry(const std::string& name) const;

    std::filesystem::path path_;
    ZipPtr archive_;  // parts are read when asked for
    std::vector<std::string> sheet_names_;
    std::map<std::string, std::string, std::less<>> sheet_parts_;  // sheet name → zip name
    std::string active_sheet_;
};

/// Excel's displayed width for a stored column width (default font, 7-pixel digits).
double displayed_width(double stored_width);

}  // namespace tessavel::excel_out
