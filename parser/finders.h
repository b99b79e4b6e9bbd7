#pragma once
// The field finders that parse_image runs over one page. Each is a pure function of the page's
// text lines (and the full text and width made from them) and never fails: what it does not
// find is an empty text, no value or an empty sequence.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/invoice_fields.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

/// The invoice or receipt number, digits as printed, or "".
std::string _find_invoice_no(const std::string& full_text, const std::vector<TextLine>& lines, double page_width);

/// The 发票代码 as printed (10 or 12 digits), or "".
std::string _find_invoice_code(const std::string& full_text);

/// The 校验码: its 20 digits, the spaces between their groups removed, or "".
std::string _find_check_code(const std::vector<TextLine>& lines);

/// The invoice type its title names (parser/invoice_types.h), OTHER_TYPE when no title is read.
std::string _find_invoice_type(const std::vector<TextLine>& lines);

/// (buyer's, seller's) tax numbers; either may be "". `buyer` and `seller` are the parties'
/// names as found, which place a lone number.
std::pair<std::string, std::string> _find_tax_ids(const std::vector<TextLine>& lines, const std::string& buyer,
                                                  const std::string& seller);

/// The issue date as year-month-day, or "".
std::string _find_date(const std::string& full_text);

/// The name a "名称：…" text carries: a label of at most 8 characters and its colon dropped
/// once at the start, then whitespace trimmed.
std::string _name_value(std::string_view text);

/// (buyer, seller); either may be "".
std::pair<std::string, std::string> _find_parties(const std::vector<TextLine>& lines);

/// The grand total (价税合计); 0 is a value.
std::optional<double> _find_total(const std::string& full_text, const std::vector<TextLine>& lines);

/// The grand total's figures after "（小写）", when a number stands there.
std::optional<double> _find_total_in_figures(const std::string& full_text);

/// The readings of those figures (parser/figure_readings.h), the value _find_total_in_figures
/// gives first; empty when it gives none.
std::vector<double> _find_total_readings(const std::string& full_text);

/// One line of the item table, read once as a column number: at most one yen sign, a number,
/// optionally "/" and a unit, whitespace removed.
struct TableCell {
    const TextLine* line = nullptr;
    bool candidate = false;        ///< the text reads as a column number at all
    std::optional<double> value;   ///< its number; none for commas only
    std::string qty_text;          ///< its number as written, when it has no yen sign
};
TableCell table_cell(const TextLine& line);

/// The value of the row's number nearest to column x (strictly within COL_TOL); the first in
/// row order among equally near ones. No value when none is near enough, or when the nearest
/// reads as commas only.
std::optional<double> claim(const std::vector<TableCell>& row, double x);

/// The item table in page order; empty when none is found.
std::vector<LineItem> _find_items(const std::vector<TextLine>& lines);

/// The item table and its totals row: the amount and the tax it states, in the table's columns.
struct ItemTable {
    std::vector<LineItem> items;
    /// Where another reading of a line's figure was taken, because the line's other figures
    /// confirm it: what was read and what was kept.
    std::vector<std::string> reading_notes;
    bool tax_column = false;  ///< the table has a 税额 heading
    bool qty_column = false;  ///< the table has a 数量 column
    std::optional<double> sum_amount;
    std::optional<double> sum_tax;
};
ItemTable _read_item_table(const std::vector<TextLine>& lines);

}  // namespace tessavel::parser
