#pragma once
// Repairs the text layer of a PDF written by QPdfWriter.

#include <QByteArray>

namespace samples {

/// Qt maps each glyph back to the lowest code point that reaches it, so with the Noto CJK
/// fonts 子 comes out as the Kangxi radical ⼦ and the ideographic space as an em space. Rewrites
/// those entries of the ToUnicode maps (through the qpdf tool) so the text copies out right,
/// and fixes the creation time and ID so the file depends on its content alone.
/// With Radicals::supplement, the whole characters among the CJK radicals supplement (⻘ for
/// 青, ⻝ for 食, ⻚ for 页) are rewritten too; the committed samples keep the maps they were
/// drawn with. Throws std::runtime_error when qpdf fails.
enum class Radicals { kangxi, supplement };
QByteArray fix_pdf_text_layer(const QByteArray& pdf, Radicals radicals = Radicals::kangxi);

}  // namespace samples
