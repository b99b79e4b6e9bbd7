#pragma once
// The texts a run shows while it goes on: the status line, and the result list's columns
// with the cells of a record's row.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parser/invoice_fields.h"
#include "prepare/prepare.h"

namespace tessavel::run {

/// The status line for a stage text of the preparation: its first 34 characters.
std::string stage_status(std::string_view text);

/// One line describing a preparation for the end-of-run dialog (its PDFs, OFDs and TIFFs of
/// several pages, the pages and images); empty when no work folder was made.
std::string prep_summary(const prepare::PrepareResult& result);

/// The status line once preparation has ended with n images.
std::string prep_status(const prepare::PrepareResult& prep, int n);

/// The status line after image i of n: "3/12  scan_1.jpg", the name cut to 24 characters.
std::string progress_status(int i, int n, std::string_view name);

/// Where the cells of a column stand in it.
enum class CellAlignment { left, centre };

/// One column of the result list: its heading and what it shows of a record.
struct ResultColumn {
    std::string_view key;      ///< a name that stays when headings or the order change
    std::string_view heading;
    CellAlignment alignment;
    /// Its width in pixels in a window of the usual size, and so its share of the list's width.
    int width;
    std::string (*value)(const parser::InvoiceRecord& record);
};

/// The columns of the result list, in order: file (and how many other files of its invoice the
/// row stands for), invoice number, date, buyer, seller, item
/// count, total, state, then the invoice type and its tax (合计税额). A new column is one more
/// row of this table.
std::span<const ResultColumn> result_columns();

/// Cells of the result row of a record, one per column, in column order.
std::vector<std::string> row_values(const parser::InvoiceRecord& record);

}  // namespace tessavel::run
