#pragma once
// Which first-level names of a chosen folder are PDFs or OFDs; images follow parser/image_files.h.

#include <array>
#include <string_view>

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

}  // namespace tessavel::pdf_convert
