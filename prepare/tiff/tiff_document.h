#pragma once
// A TIFF file of several pages (scanners write them) as a MuPDF document: each page is its own
// picture, rendered, as a PDF's page is, to a JPG of its own, so every page is read. A TIFF of
// one page stays an image of the folder.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "prepare/mupdf/document_context.h"
#include "prepare/mupdf/mupdf_handles.h"

namespace tessavel::prepare {

/// The file is read whole; a larger one is refused before it is read (as large as an image
/// file may be).
inline constexpr std::uintmax_t MAX_TIFF_FILE_BYTES = 1ULL << 30;
/// A page of more pixels is refused from its directory, before it is decoded (as many as an
/// image the engine reads may have).
inline constexpr long long MAX_TIFF_PAGE_PIXELS = 100'000'000;

/// Whether the file `name` at `file` is a TIFF of more than one page: the folder's rule for a
/// TIFF document. Reads the file's directories only.
bool is_paged_tiff(const std::filesystem::path& file, std::string_view name);

/// Opens a TIFF file. Throws DocumentError for a file too large or unreadable. Loading a page
/// throws (through MuPDF) for a page whose size its directory does not state, one beyond
/// MAX_TIFF_PAGE_PIXELS and one that does not decode.
DocumentPtr open_tiff_document(DocumentContext& ctx, const std::filesystem::path& path);

}  // namespace tessavel::prepare
