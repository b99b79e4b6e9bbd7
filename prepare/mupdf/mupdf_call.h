#pragma once
// Every MuPDF call this module makes, each wrapped on its own: MuPDF's long-jump errors become
// DocumentError exceptions carrying MuPDF's message, and no C++ object lives inside a try block.

#include <mupdf/fitz.h>

#include <filesystem>

#include "prepare/mupdf/mupdf_handles.h"

namespace tessavel::prepare {

/// A fresh MuPDF context that prints nothing, for one thread. When `contexts_at_once` contexts
/// work side by side, each caches that share of the whole. Throws DocumentError when MuPDF cannot
/// start.
ContextPtr create_context(int contexts_at_once = 1);

/// Opens a PDF file read-only. Throws DocumentError with MuPDF's text (damaged, not a PDF, unreadable).
DocumentPtr open_pdf(fz_context* ctx, const std::filesystem::path& path);

bool needs_password(fz_context* ctx, fz_document* doc);
int count_pages(fz_context* ctx, fz_document* doc);

/// `index` counts from 0.
PagePtr load_page(fz_context* ctx, fz_document* doc, int index);
fz_rect bound_page(fz_context* ctx, fz_page* page);

/// An RGB pixmap without alpha covering `box`, filled with white.
PixmapPtr new_white_rgb_pixmap(fz_context* ctx, fz_irect box);

/// Draws the page into `pixmap` through `ctm` and closes the device. MuPDF stops early when
/// `cookie` (may be null) is told to abort.
void draw_page(fz_context* ctx, fz_page* page, fz_pixmap* pixmap, fz_matrix ctm, fz_cookie* cookie = nullptr);

}  // namespace tessavel::prepare
