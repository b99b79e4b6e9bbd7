#pragma once
// A PDF file opened for rendering.

#include <filesystem>

#include "prepare/mupdf/document_context.h"
#include "prepare/mupdf/mupdf_handles.h"

namespace tessavel::prepare {

/// Opens a PDF file read-only. Throws DocumentError with a reason a user can act on: an empty
/// file is named as such, and MuPDF's own text follows a plain reason for a damaged one.
DocumentPtr open_pdf_document(DocumentContext& ctx, const std::filesystem::path& path);

}  // namespace tessavel::prepare
