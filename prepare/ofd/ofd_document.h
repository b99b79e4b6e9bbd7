#pragma once
// An OFD file as a MuPDF document: each page draws its text, paths and pictures through
// MuPDF's own devices, so an OFD page renders, and yields its text layer, exactly as a PDF
// page does, and everything after preparation stays as it is.

#include <mupdf/fitz.h>

#include <filesystem>

#include "prepare/mupdf/mupdf_handles.h"
#include "prepare/mupdf/document_context.h"
#include "prepare/mupdf/system_fonts.h"

namespace tessavel::prepare {

/// Millimetres to the points MuPDF pages are measured in.
inline constexpr double POINTS_PER_MM = 72.0 / 25.4;

/// Opens an OFD file. Its pages are read when loaded; `fonts` serves named fonts that are not
/// embedded and must outlive the document. Throws DocumentError with the reason for a file that
/// cannot be read (damaged archive, missing or malformed parts, references outside it).
/// Loading a page throws (through MuPDF) for damaged page parts and for text whose font
/// neither loads nor has a substitute.
DocumentPtr open_ofd(fz_context* ctx, const std::filesystem::path& path, SystemFonts& fonts);

/// open_ofd with the context's own system fonts.
DocumentPtr open_ofd_document(DocumentContext& ctx, const std::filesystem::path& path);

}  // namespace tessavel::prepare
