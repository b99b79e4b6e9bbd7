#pragma once
// The first-level scan of a chosen folder: which names are PDFs (images follow
// common/image_files.h) and which are images and PDFs.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::pdf_convert {

inline constexpr std::array<std::string_view, 1> PDF_EXTS = {".pdf"};

/// A first-level name that begins with it is neither an image nor a PDF (our own temporary
/// files begin with it too).
inline constexpr std::string_view SKIP_PREFIX = "_";

/// A name is a PDF when it does not begin with SKIP_PREFIX and its lower-cased extension is
/// in PDF_EXTS. The name alone decides.
bool is_pdf_name(std::string_view name);

/// Image names and PDF names of a folder's first level, each in code-point order.
struct ScanResult {
    std::vector<std::string> images;
    std::vector<std::string> pdfs;
};

/// Lists the folder's first level. A folder that cannot be listed gives two empty lists.
ScanResult scan(const std::filesystem::path& folder);

}  // namespace tessavel::pdf_convert
