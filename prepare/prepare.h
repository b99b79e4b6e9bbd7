#pragma once
// A chosen folder prepared for recognition: the pages of its PDFs, OFDs and TIFFs of several
// pages rendered to JPG files and the folder's own images copied into the work folder; the
// members of its zips extracted there first and prepared as the folder's own files are.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "prepare/folder_scan.h"
#include "prepare/xml/invoice_xml.h"

namespace tessavel::prepare {

/// A file that could not be prepared: its bare name and the reason text.
struct FailedFile {
    std::string name;
    std::string reason;
};

/// A document whose pages are in the work folder.
struct PreparedDocument {
    std::string name;                   ///< bare name in the chosen folder
    std::vector<std::string> pages;     ///< the page files' names, page 1 first
    std::optional<XmlInvoice> invoice;  ///< the invoice XML the file carries (an OFD's), if any
};

struct PrepareResult {
    std::filesystem::path work_dir;  ///< the folder recognition works on
    bool new_dir = false;            ///< true when work_dir is the work sub-folder
    int pdf_count = 0;
    int ofd_count = 0;
    int tiff_count = 0;  ///< TIFFs of several pages
    int zip_count = 0;    ///< zips read, whole or in part
    int zip_members = 0;  ///< their members extracted (the documents and images above count them too)
    int rendered = 0;
    int reused = 0;
    int copied_images = 0;
    int skipped_images = 0;
    std::vector<FailedFile> failed;  ///< zips and their members first, then images, then each document kind in turn
    std::vector<PreparedDocument> documents;  ///< those converted, in the order of document_kinds
};

using LogFn = std::function<void(const std::string&)>;

/// Prepares `folder` for recognition from `found`, the scan of it made a moment before (the
/// run's start check), without scanning it again. Per-file failures land in `failed`; a
/// failure of the whole (the work folder cannot be created, MuPDF cannot start) throws.
PrepareResult prepare(const std::filesystem::path& folder, const ScanResult& found, bool enabled = true,
                      const LogFn& log = {});

/// The same, scanning `folder` first.
PrepareResult prepare(const std::filesystem::path& folder, bool enabled = true, const LogFn& log = {});

}  // namespace tessavel::prepare
