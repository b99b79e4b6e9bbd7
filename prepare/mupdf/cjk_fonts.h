#pragma once
// The font MuPDF draws a PDF's Chinese text with when the PDF does not embed it.

#include <mupdf/fitz.h>

namespace tessavel::prepare {

/// On Windows, makes `ctx` draw non-embedded Chinese PDF fonts with the system's own Chinese
/// fonts (宋体, 黑体 … as the font name asks), falling back to MuPDF's built-in font when none
/// is installed. The Windows build's built-in font has no Latin digits: numbers came out as
/// empty boxes on the rendered pages. Debian's MuPDF carries a font with every glyph, so
/// elsewhere nothing changes.
void use_system_cjk_fonts(fz_context* ctx);

}  // namespace tessavel::prepare
