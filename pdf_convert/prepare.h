#pragma once
// First-level scan of a chosen folder and its preparation for recognition: PDF and OFD pages
// rendered to JPG files and the folder's own images copied into the work folder.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessavel::pdf_convert {

/// A file that could not be prepared: its bare name and the reason text.
struct FailedFile {
    std::string name;
    std::string reason;
};

struct PrepareResult {
    std::filesystem::path work_dir;  ///< the folder recognition works on
    bool new_dir = false;            ///< true when work_dir is the work sub-folder
    int pdf_count = 0;
    int ofd_count = 0;
    int rendered = 0;
    int reused = 0;
    int copied_images = 0;
    int skipped_images = 0;
    std::vector<FailedFile> failed;  ///< image failures first, then PDF failures, then OFD failures
};

/// Image, PDF and OFD names of a folder's first level, each in code-point order.
struct ScanResult {
    std::vector<std::string> images;
    std::vector<std::string> pdfs;
    std::vector<std::string> ofds;

    /// PDFs and OFDs: the files whose pages are rendered.
    bool has_documents() const { return !pdfs.empty() || !ofds.empty(); }
};

using LogFn = std::function<void(const std::string&)>;

/// Lists the folder's first level. A folder that cannot be listed gives two empty lists.
ScanResult scan(const std::filesystem::path& folder);

/// Prepares `folder` for recognition. Per-file failures land in `failed`; a failure of the
/// whole (the work folder cannot be created, the PDF library cannot start) throws.
PrepareResult prepare(const std::filesystem::path& folder, bool enabled = true, const LogFn& log = {});

/// One line describing a PrepareResult for the end-of-run dialog; empty when no work folder
/// was made.
std::string summary(const PrepareResult& result);

}  // namespace tessavel::pdf_convert
