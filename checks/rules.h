#pragma once
// The three groups of checks, each adding its findings to `out`. check_records runs them in
// order on the records it picks.

#include <cstddef>
#include <string>
#include <vector>

#include "checks/civil_date.h"
#include "checks/finding.h"
#include "parser/invoice_fields.h"

namespace tessavel::checks {

/// A finding on record `index`, with its file and invoice number.
Finding finding_on(const parser::InvoiceRecord& record, std::size_t index, Check check, std::string note);

/// The page against its own sums: total and words, items and the 合计 row (amounts and taxes),
/// each item's tax and rate, amount plus tax, a total taken from the words, merged lists and
/// their 总计, and the page's QR code against its printed fields.
void check_page_arithmetic(const parser::InvoiceRecord& record, std::size_t index, std::vector<Finding>& out);

/// Issue date, parties, tax numbers and item amounts that no real invoice has; `today` is the
/// local date.
void check_plausibility(const parser::InvoiceRecord& record, std::size_t index, const CivilDate& today,
                        std::vector<Finding>& out);

/// The folder as a whole: the records at `checked` (positions in `records`, in order) against
/// each other, for one invoice present twice and one number with different totals; and, as
/// information, the other files each invoice's row stands for.
void check_folder(const std::vector<parser::InvoiceRecord>& records, const std::vector<std::size_t>& checked,
                  std::vector<Finding>& out);

}  // namespace tessavel::checks
