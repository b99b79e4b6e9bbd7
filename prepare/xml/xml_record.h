#pragma once
// An invoice read from XML as the record every other page becomes, so that merging, the checks,
// the window and the workbook treat it as they treat a page.

#include <filesystem>
#include <string>

#include "parser/invoice_fields.h"
#include "prepare/xml/invoice_xml.h"

namespace tessavel::prepare {

/// The record of the invoice in the XML file named `file`: every field as the file states it,
/// amounts and prices converted exactly as written (rounded only where the workbook shows money).
/// A field the file leaves out stays empty; a record without its total is not recognised.
parser::InvoiceRecord record_of_xml(const XmlInvoice& invoice, const std::string& file);

/// The record of the XML file at `path`: its invoice, or a record that says why the file is
/// none (too large, unreadable, malformed, of another kind). Never throws for the file.
parser::InvoiceRecord read_xml_record(const std::filesystem::path& path);

}  // namespace tessavel::prepare
