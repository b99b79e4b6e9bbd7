#pragma once
// The 数电 travel forms: the railway e-ticket (电子发票（铁路电子客票）) and the air itinerary
// (电子发票（航空运输电子客票行程单）). Neither has an item table or a seller: each is one journey,
// read from its labels, the air form's from the headings of its tables.

#include <vector>

#include "parser/invoice_fields.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

/// Reads a travel form into the record the general finders filled, whose invoice_type names the
/// form: its number and issue date where labelled (else what the finders found stays), its buyer
/// and the buyer's tax number, its journey, and the journey as the record's one line (the fare
/// as its amount; on the air form the VAT as its tax). The total is the railway ticket's fare,
/// the air form's 合计 (its parts added up where 合计 was not read). The figures of a VAT
/// invoice's totals are cleared, the air form's charges beside the fare set.
void _read_travel_ticket(InvoiceRecord& record, const std::vector<TextLine>& lines);

}  // namespace tessavel::parser
