#pragma once
// The first-level scan of a chosen folder: which names are images, PDFs and OFDs, by the rule
// of common/input_files.h.

#include <filesystem>
#include <string>
#include <vector>

namespace tessavel::prepare {

/// Image, PDF and OFD names of a folder's first level, each in code-point order.
struct ScanResult {
    std::vector<std::string> images;
    std::vector<std::string> pdfs;
    std::vector<std::string> ofds;

    /// PDFs and OFDs: the files whose pages are rendered.
    bool has_documents() const { return !pdfs.empty() || !ofds.empty(); }
};

/// Lists the folder's first level. A folder that cannot be listed gives empty lists.
ScanResult scan(const std::filesystem::path& folder);

}  // namespace tessavel::prepare
