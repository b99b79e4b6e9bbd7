#pragma once
// The grand total from what the page states twice, in figures (小写) and in words (大写), held
// against the page's own sums when the two disagree.

#include <optional>
#include <string>
#include <vector>

#include "parser/finders.h"
#include "parser/invoice_fields.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

/// Fills `figures` (figures and words as read, the totals row's amount and tax, which was taken
/// and why, and the table's reading notes) and gives the grand total. Of the readings of the
/// figures (parser/figure_readings.h) the first stands unless the words, the totals row (amount
/// plus tax) or the items (amounts plus taxes) confirm another and none confirms it; then that
/// one stands, noted in `reading_notes`. The figures decide unless they were not read, then the
/// words do; when both are read and differ, the one that the totals row or the items confirm
/// wins, and with no such evidence the figures stay. Without figures and words the other
/// strategies of `_find_total` decide.
std::optional<double> choose_total(const std::string& full_text, const std::vector<TextLine>& lines,
                                   const ItemTable& table, PageFigures& figures);

}  // namespace tessavel::parser
