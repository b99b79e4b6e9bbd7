#pragma once
// The first-level scan of a chosen folder: which names are images, PDFs, OFDs and TIFFs of
// several pages, by the rule of common/input_files.h and the document kinds.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tessavel::prepare {

/// Image, PDF, OFD and paged TIFF names of a folder's first level, each in code-point order.
struct ScanResult {
    std::vector<std::string> images;  ///< TIFFs of one page among them
    std::vector<std::string> pdfs;
    std::vector<std::string> ofds;
    /// TIFFs of more than one page: documents whose pages are rendered, as a PDF's; images
    /// when nothing is converted.
    std::vector<std::string> tiffs;
    /// XML files: each an invoice issued as XML, or refused with its reason.
    std::vector<std::string> xmls;
    /// Zip archives: their members are read as if they lay in the folder.
    std::vector<std::string> zips;

    /// The files that need the work folder: those whose pages are rendered, and the zips,
    /// whose members are extracted there.
    bool has_documents() const { return !pdfs.empty() || !ofds.empty() || !tiffs.empty() || !zips.empty(); }
};

/// Lists the folder's first level. A folder that cannot be listed gives empty lists.
ScanResult scan(const std::filesystem::path& folder);

/// The same rule over some first-level names of `folder`, given in code-point order.
ScanResult scan_names(const std::filesystem::path& folder, std::span<const std::string> names);

}  // namespace tessavel::prepare
