/*
 * Builds one-page PDFs in memory from content streams written as text. cjk_text, latin_text and
 * unmapped_text each encode their characters for one font, and _show wraps the result in a text
 * object of its own, so callers can concatenate pieces freely before passing them to
 * make_text_pdf. The names F1, F2 and F3 must match the font resources declared there.
 */
#include "text_pdf.h"

#include <cstdio>
#include <vector>

#include "tests/pdf_convert/test_pdfs.h"
#include "textlayer/text_chars.h"

namespace tessavel::testing {

namespace {

// Fixed notation, since PDF numbers allow no exponent.
std::string _num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Big-endian UTF-16 as hex digits. Above U+FFFF it takes a surrogate pair: U+2000B leaves v =
// 0x1000B, giving D840 and DC0B.
std::string _utf16_hex(char32_t c) {
    char buf[16];
    if (c < 0x10000) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
    } else {
        const char32_t v = c - 0x10000;
        std::snprintf(buf, sizeof buf, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                      static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    }
    return buf;
}

std::string _show(const std::string& font, double x, double y, double size, const std::string& operand,
                  const std::string& state) {
    // q/Q: the text state (render mode, spacing) outlives ET and must not reach the next text.
    return "q BT /" + font + " " + _num(size) + " Tf " + _num(x) + " " + _num(y) + " Td " + state + " " + operand +
           " Tj ET Q\n";
}

}  // namespace

std::string cjk_text(double x, double y, double size, const std::string& utf8, const std::string& state) {
    std::string hex = "<";
    for (char32_t c : textlayer::decode_utf8(utf8)) hex += _utf16_hex(c);
    return _show("F2", x, y, size, hex + ">", state);
}

// The text is copied unescaped into a PDF literal string, so it must hold no backslash or
// unbalanced parenthesis.
std::string latin_text(double x, double y, double size, const std::string& ascii, const std::string& state) {
    return _show("F1", x, y, size, "(" + ascii + ")", state);
}

std::string unmapped_text(double x, double y, double size, int glyphs) {
    std::string hex = "<";
    // Under Identity-H each four-digit code is a glyph id, here 0100, 0107, 010E and so on. F3 has
    // no ToUnicode map, so nothing ties these ids to characters.
    for (int i = 0; i < glyphs; ++i) hex += _utf16_hex(static_cast<char32_t>(0x0100 + 7 * i));
    return _show("F3", x, y, size, hex + ">", "");
}

std::string cjk_glyph_by_glyph(double x, double y, double size, const std::string& utf8, bool backwards) {
    std::string content;
    for (char32_t c : textlayer::decode_utf8(utf8)) {
        std::string one;
        textlayer::append_utf8(one, c);
        const std::string glyph = cjk_text(x, y, size, one);
        // Backwards reverses only the drawing order in the stream; each glyph keeps its place on
        // the page.
        content = backwards ? glyph + content : content + glyph;
        // Matches the widths declared for F2: 500 for CIDs 1 to 95, which hold ASCII, and 1000
        // otherwise. At size 10 that is 5 or 10 points.
        x += (c < 0x80 ? 0.5 : 1.0) * size;
    }
    return content;
}

std::string make_text_pdf(const std::string& content) {
    // References such as "6 0 R" count positions in this list from 1, so inserting or moving an
    // entry means renumbering them. Neither descriptor embeds a font file, which leaves the glyph
    // shapes to the reader's substitute font.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 8 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UTF16-H /DescendantFonts [7 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /DW 1000"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor 10 0 R"
        " /W [1 95 500] >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /NoMap /Encoding /Identity-H /DescendantFonts [9 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /NoMap /DW 1000"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 11 0 R >>",
        "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -120 1000 880] /ItalicAngle 0"
        " /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
        "<< /Type /FontDescriptor /FontName /NoMap /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0"
        " /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
    };
    return pdf_file_bytes(objects);
}

}  // namespace tessavel::testing
