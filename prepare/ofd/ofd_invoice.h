#pragma once
// The invoice XML an OFD file carries beside its drawing: the issuer's own data, exact where
// the drawing is only read.

#include <filesystem>
#include <optional>

#include "prepare/xml/invoice_xml.h"

namespace tessavel::prepare {

/// The invoice in the first of the document's attachments (its Attachments part) and then of
/// its custom-tag files (CustomTags) that is an invoice XML of either root; nothing when none
/// is. Every part is read inside the package, within its limits; a listed file that is missing,
/// too large, names a path outside the package or is no invoice is passed over. Throws
/// DocumentError when the file is no OFD that can be read.
std::optional<XmlInvoice> carried_invoice(const std::filesystem::path& path);

}  // namespace tessavel::prepare
