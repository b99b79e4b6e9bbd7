#pragma once
// Whether a run may start on a folder value: the checks made before any thread or file.

#include <filesystem>
#include <string>
#include <string_view>

#include "prepare/folder_scan.h"

namespace tessavel::run {

/// The window's conversion check box begins with this text; the dialogs quote it.
inline constexpr std::string_view CONVERT_OPTION = "自动把 PDF/OFD 转成图片";

enum class StartVerdict {
    go,          ///< there is something to recognise
    no_folder,   ///< empty value or not an existing folder (a warning)
    nothing_to_do  ///< no image, and no PDF or OFD that would be converted (an information)
};

struct StartCheck {
    StartVerdict verdict = StartVerdict::go;
    std::filesystem::path folder;  ///< the trimmed folder value, set when verdict is go
    std::string text;              ///< the dialog text when verdict is not go
    /// "PDF", "OFD" or "PDF 和 OFD" when there is nothing to do only because conversion is off.
    std::string only_documents;
    /// What the folder holds, as the check scanned it, set when verdict is go: the run prepares
    /// the folder from it and does not scan it again.
    prepare::ScanResult scan;
};

/// Checks `folder_value` as the run button does: trims it, tests that it is a folder and
/// scans it for images, PDFs and OFDs (once per run: the result keeps the scan).
StartCheck check_start(std::string_view folder_value, bool convert_documents);

}  // namespace tessavel::run
