#pragma once
// A page whose document carries its invoice as XML: the record is the XML's, and what the
// page's drawing reads otherwise is kept as a note for 核对.

#include "parser/invoice_fields.h"
#include "prepare/xml/invoice_xml.h"

namespace tessavel::prepare {

/// The record of `invoice` (record_of_xml) under the file of `drawn`, the record the page's
/// drawing gave: its source is the page's with the XML's channel, and figures.xml_note names
/// each field the drawing read otherwise (number, code, date, parties, their tax numbers, the
/// check code, the totals to the cent) with both values. A field the drawing did not read is
/// no disagreement.
parser::InvoiceRecord record_over_page(const XmlInvoice& invoice, const parser::InvoiceRecord& drawn);

}  // namespace tessavel::prepare
