#pragma once
// The texts a run shows while it goes on: the status line and the cells of a result row.

#include <array>
#include <string>
#include <string_view>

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

/// Cells of the result row of a record, in column order: file, invoice number, date, buyer,
/// seller, item count, total, state.
std::array<std::string, 8> row_values(const parser::InvoiceRecord& record);

}  // namespace tessavel::run
