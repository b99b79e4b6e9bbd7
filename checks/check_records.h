#pragma once
// The checks of a run's records: each recognised invoice against its own page, against the
// rest of the folder and against what is plausible. They only report; no field changes.

#include <span>
#include <vector>

#include "checks/civil_date.h"
#include "checks/finding.h"
#include "parser/invoice_fields.h"

namespace tessavel::checks {

/// Whether a record is checked: a recognised invoice. Unrecognised pages have their reason
/// already, a list page's items are checked within its invoice, and a file joined into the
/// row of the same invoice (same_as) with it.
bool is_checked(const parser::InvoiceRecord& record);

/// Every finding on the checked records, in record order and, within a record, in the order
/// of Check. `today` is the local date the date checks hold issue dates against.
std::vector<Finding> check_records(const std::vector<parser::InvoiceRecord>& records, const CivilDate& today);

/// The findings on record `record`, out of all of check_records' findings.
std::span<const Finding> findings_of(const std::vector<Finding>& findings, std::size_t record);

}  // namespace tessavel::checks
