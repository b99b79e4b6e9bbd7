#pragma once
// The kinds of document whose pages a preparation renders, each behind the same few entries:
// its name for people, the rule for its files, where the scan lists it and how one file opens
// as a MuPDF document. A new kind is one more row here and a folder of its own.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prepare/folder_scan.h"
#include "prepare/mupdf/document_context.h"
#include "prepare/mupdf/mupdf_handles.h"
#include "prepare/xml/invoice_xml.h"

namespace tessavel::prepare {

struct PrepareResult;

struct DocumentKind {
    std::string_view label;  ///< "PDF", "OFD", "TIFF": stage lines, reasons and page names
    /// The folder's rule for its files: whether the entry `name`, at `file`, is one.
    bool (*takes)(const std::filesystem::path& file, std::string_view name);
    std::vector<std::string> ScanResult::*scanned;          ///< the scan's list of its files
    int PrepareResult::*prepared;                           ///< the preparation's count of them
    /// Throws DocumentError with the reason a file cannot be opened.
    DocumentPtr (*open)(DocumentContext& ctx, const std::filesystem::path& path);
    /// The invoice XML a file of the kind carries beside its pages (an OFD's), or nothing;
    /// nullptr for kinds that carry none. Throws DocumentError for a file it cannot read.
    std::optional<XmlInvoice> (*carried_invoice)(const std::filesystem::path& path);
};

/// Every kind, in the order their files are converted and their failures listed.
std::span<const DocumentKind> document_kinds();

/// One document of a folder, of its kind.
struct Document {
    const DocumentKind* kind;
    std::string name;
};

/// The documents the scan found, kind by kind in the order of document_kinds(), each kind's in
/// the scan's order.
std::vector<Document> documents_of(const ScanResult& found);

/// The kind whose rule the entry `name`, at `file`, follows; nullptr for none.
const DocumentKind* document_kind_of(const std::filesystem::path& file, std::string_view name);

}  // namespace tessavel::prepare
