#pragma once
// The summary workbook: summary, details, their sums by month, seller and rate, and the checks'
// findings.

#include <filesystem>
#include <vector>

#include "checks/finding.h"
#include "parser/invoice_fields.h"

namespace tessavel::excel_out {

struct ExportInfo {
    int tickets = 0;   ///< record rows, read back from the saved file
    int details = 0;   ///< detail rows, read back from the saved file
    double total = 0;  ///< sum of the records' totals, rounded to two decimals
};

/// Writes the records and the findings of their checks to `out_path` (through a temporary
/// file and one rename) and reads the counts back from the saved file, and the sums of
/// 分类汇总 with those of the sheets they sum. Throws ExcelError with a message naming the reason.
ExportInfo export_excel(const std::vector<parser::InvoiceRecord>& records,
                        const std::vector<checks::Finding>& findings, const std::filesystem::path& out_path);

}  // namespace tessavel::excel_out
