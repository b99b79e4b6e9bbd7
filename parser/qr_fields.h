#pragma once
// The page's QR code as a source of the record's fields: where it decodes, its number, date,
// code and type are exact and taken; its amount is held against what the page reads.

#include <string>
#include <vector>

#include "parser/invoice_fields.h"

namespace tessavel::parser {

/// Takes the fields of the first of `codes` that is an invoice's QR text into `record` (a code
/// of another shape says nothing) and notes in its figures what differed from the page's own
/// reading. The amount the code carries (合计金额 on the older forms, 价税合计 on fully
/// electronic ones) fills that figure where the page gave none; where the page read another,
/// the code's is kept when it is written to the cent, the page's when the code gives whole
/// yuan that the page's figure rounds to.
void apply_invoice_qr(InvoiceRecord& record, const std::vector<std::string>& codes);

}  // namespace tessavel::parser
