#pragma once
// The first-level scan of a chosen folder: which names are PDFs or OFDs (images follow
// common/image_files.h) and which are images, PDFs and OFDs.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::pdf_convert {

inline constexpr std::array<std::string_view, 1> PDF_EXTS = {".pdf"};
inline constexpr std::array<std::string_view, 1> OFD_EXTS = {".ofd"};

/// A first-level name that begins with it is neither an image nor a PDF (our own temporary
/// files begin with it too).
inline constexpr std::string_view SKIP_PREFIX = "_";

/// A name is a PDF when it does not begin with SKIP_PREFIX and its lower-cased extension is
/// in PDF_EXTS. The name alone decides.
bool is_pdf_name(std::string_view name);
/// The same rule with OFD_EXTS.
bool is_ofd_name(std::string_view name);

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

}  // namespace tessavel::pdf_convert
