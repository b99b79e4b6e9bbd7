#pragma once
// Small real PDF pages written byte by byte, with the kinds of text layers the extraction must
// tell apart. Fonts: /F1 Helvetica; /F2 the Adobe-GB1 font STSong-Light through the
// UniGB-UTF16-H CMap (text as UTF-16, mapped to Unicode by MuPDF's own tables; not embedded, so
// it extracts but draws no ink); /F3 a CID font with Identity-H and no Unicode map at all;
// /F4 a Type 3 font of this file's own that draws every character as a solid block, so that
// text on a rendered page shows ink where it stands.

#include <string>

namespace tessavel::testing {

/// "BT ... ET" showing `text` with /F2 at (x, y) in PDF points (y up). `state` goes before the
/// text operator, e.g. "3 Tr" or a "Tm" replacing the position.
std::string cjk_text(double x, double y, double size, const std::string& utf8, const std::string& state = "");

/// The same with /F1 and ASCII text.
std::string latin_text(double x, double y, double size, const std::string& ascii, const std::string& state = "");

/// The same with /F4, the block font; only the characters of block_chars() are available.
std::string block_text(double x, double y, double size, const std::string& utf8, const std::string& state = "");

/// The characters /F4 draws: printable ASCII, the spaces, and the ideographs and punctuation
/// the tests print.
const std::u32string& block_chars();

/// The same with /F3: two-byte glyph ids that no table maps to Unicode.
std::string unmapped_text(double x, double y, double size, int glyphs);

/// "BT ... ET" per character of `utf8` with /F4, each placed on its own, as some producers do;
/// `backwards` draws the last character first.
std::string block_glyph_by_glyph(double x, double y, double size, const std::string& utf8, bool backwards = false);

/// One A4 page (595 x 842 points) drawing `content`.
std::string make_text_pdf(const std::string& content);

}  // namespace tessavel::testing
