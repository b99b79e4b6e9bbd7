#pragma once
// One invoice downloaded as PDF, OFD and XML, and photographed as a print, is one invoice: its
// records are joined at the end of a run into the one read most exactly, which names the
// others. Two invoices that only share a number, and one file present twice, stay apart for
// the checks to flag.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "parser/invoice_fields.h"

namespace tessavel::run {

/// Joins the recognised invoices of `records` that are one invoice: the same number, the same
/// code where both have one, the same total to the cent, and the same date, buyer and seller
/// where both have them. Of such records the one of the most exact channel (XML, then the text
/// layer, then QR code and OCR, then OCR; the first of them on a tie) stands for the invoice;
/// each other names it in same_as and is named, with its source, in its other_files, unless
/// its file, in the chosen `folder`, is one already joined (the same name, or the same bytes
/// under another): that is one file present twice, left for the checks; so is a file that is
/// not in `folder` (a page an earlier run left in the work folder). The members of the folder's
/// zips, extracted into `zip_members` (when not empty), are the user's files too. Returns the
/// positions of the records it changed, in order.
std::vector<std::size_t> join_invoice_copies(std::vector<parser::InvoiceRecord>& records,
                                             const std::filesystem::path& folder,
                                             const std::filesystem::path& zip_members = {});

}  // namespace tessavel::run
