#pragma once
// Repairs the text layer of a PDF written by QPdfWriter.

#include <QByteArray>

namespace samples {

/// Qt maps each glyph back to the lowest code point that reaches it, so with the Noto CJK
/// fonts 子 comes out as the Kangxi radical ⼦ and the ideographic space as an em space. Rewrites
/// those entries of the ToUnicode maps (through the qpdf tool) so the text copies out right,
/// and fixes the creation time and ID so the file depends on its content alone.
/// Throws std::runtime_error when qpdf fails.
QByteArray fix_pdf_text_layer(const QByteArray& pdf);

}  // namespace samples
