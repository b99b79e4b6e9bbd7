/*
 * Builds a one-page PDF whose text is drawn with four fonts that differ in how their codes map to
 * characters. The *_text functions and block_glyph_by_glyph return pieces of page content; a
 * caller joins them and passes the result to make_text_pdf, which supplies the fonts under the
 * names F1 to F4 that the pieces use. Codes of the block font come from a character's place in
 * block_chars, and the font's glyphs, widths and ToUnicode map are generated from the same list,
 * so they stay in step.
 */
#include "tests/support/text_pdf.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "common/utf8_text.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

namespace {

std::string _num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Gives big-endian UTF-16 as hex digits, with a surrogate pair above U+FFFF: U+1F600 becomes
// D83DDE00.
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

// Block-font codes count from 1 in block_chars() order.
std::string _block_code(char32_t c) {
    // The space, first in the list, has code 01 and "!" has 03. A character listed twice gets the
    // code of its first place.
    const auto at = block_chars().find(c);
    if (at == std::u32string::npos) throw std::invalid_argument("character missing from the block font");
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(at + 1));
    return buf;
}

// Decides between half and full width. block_glyph_by_glyph repeats the same limit for its steps,
// so the two must change together.
bool _narrow(char32_t c) { return c < 0x80; }

struct BlockFont {
    std::string font;        ///< the font dictionary
    std::string to_unicode;  ///< its ToUnicode CMap
};

// The block font: one glyph name per code, all names sharing three glyph programs (blank,
// narrow block, wide block) that are objects `first_proc` to `first_proc` + 2; the ToUnicode
// map is object `first_proc` + 3.
BlockFont _block_font(int first_proc) {
    std::string differences = "[1", procs, widths = "[", unicode;
    for (std::size_t i = 0; i < block_chars().size(); ++i) {
        const char32_t c = block_chars()[i];
        // With `first_proc` 13, a space uses object 13, "A" object 14 and "电" object 15.
        const int proc = is_whitespace(c) ? 0 : _narrow(c) ? 1 : 2;
        differences += " /g" + std::to_string(i + 1);
        procs += " /g" + std::to_string(i + 1) + " " + std::to_string(first_proc + proc) + " 0 R";
        widths += _narrow(c) ? " 500" : " 1000";
        // A bfchar section may hold at most 100 entries, so a new one opens at each hundredth
        // character, after closing the previous one if there was one. 150 characters would give
        // sections of 100 and 50.
        if (i % 100 == 0)
            unicode += std::string(i ? "endbfchar\n" : "") +
                       std::to_string(std::min<std::size_t>(100, block_chars().size() - i)) + " beginbfchar\n";
        unicode += "<" + _block_code(c) + "> <" + _utf16_hex(c) + ">\n";
    }
    unicode += "endbfchar\n";
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Block-UCS def /CMapType 2 def\n1 begincodespacerange <00> <FF> endcodespacerange\n" +
        unicode + "endcmap CMapName currentdict /CMap defineresource pop end end";
    return {
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 -120 1000 880] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /FirstChar 1 /LastChar " +
            std::to_string(block_chars().size()) + " /Widths " + widths +
            " ]"
            " /Encoding << /Type /Encoding /Differences " +
            differences + " ] >> /CharProcs <<" + procs +
            " >>"
            " /Resources << >> /ToUnicode " +
            std::to_string(first_proc + 3) + " 0 R >>",
        cmap};
}

std::string _stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// `operand` must be a complete PDF string with its delimiters. `state` holds operators placed just
// before the text is shown, such as a render mode.
std::string _show(const std::string& font, double x, double y, double size, const std::string& operand,
                  const std::string& state) {
    // q/Q: the text state (render mode, spacing) outlives ET and must not reach the next text.
    return "q BT /" + font + " " + _num(size) + " Tf " + _num(x) + " " + _num(y) + " Td " + state + " " + operand +
           " Tj ET Q\n";
}

}  // namespace

// F2 uses the UniGB-UTF16-H encoding, so its codes are the UTF-16 values themselves.
std::string cjk_text(double x, double y, double size, const std::string& utf8, const std::string& state) {
    std::string hex = "<";
    for (char32_t c : decode_utf8(utf8)) hex += _utf16_hex(c);
    return _show("F2", x, y, size, hex + ">", state);
}

// `ascii` is not escaped, so a backslash or an unbalanced parenthesis must already be escaped by
// the caller.
std::string latin_text(double x, double y, double size, const std::string& ascii, const std::string& state) {
    return _show("F1", x, y, size, "(" + ascii + ")", state);
}

// Built once on first use. The order sets the codes, and because a code is written as two hex
// digits, the list must not grow beyond 255 characters.
const std::u32string& block_chars() {
    static const std::u32string chars = [] {
        std::u32string all = U" \u3000";
        for (char32_t c = 0x21; c < 0x7F; ++c) all += c;
        all +=
            U"¥￥（）：，、电子发票普通号码开日期年月购买方销售名称某公司统一社会信用代码纳税人识别项目规格型单位数量价"
            U"金额税率合计大写小壹仟佰拾圆整备注开票隐藏的文字仅供参考第一联联次上二行件切剪层扫描⾦";
        return all;
    }();
    return chars;
}

// A character that is not in block_chars throws std::invalid_argument.
std::string block_text(double x, double y, double size, const std::string& utf8, const std::string& state) {
    std::string hex = "<";
    for (char32_t c : decode_utf8(utf8)) hex += _block_code(c);
    return _show("F4", x, y, size, hex + ">", state);
}

// Three glyphs give the codes 0100, 0107 and 010E. F3 has an identity encoding and no ToUnicode
// map, so nothing in the file says which characters they are.
std::string unmapped_text(double x, double y, double size, int glyphs) {
    std::string hex = "<";
    for (int i = 0; i < glyphs; ++i) hex += _utf16_hex(static_cast<char32_t>(0x0100 + 7 * i));
    return _show("F3", x, y, size, hex + ">", "");
}

// Each character becomes a text object of its own.
std::string block_glyph_by_glyph(double x, double y, double size, const std::string& utf8, bool backwards) {
    std::string content;
    for (char32_t c : decode_utf8(utf8)) {
        std::string one;
        append_utf8(one, c);
        const std::string glyph = block_text(x, y, size, one);
        // Going backwards reverses the drawing order but not the positions: the glyphs still stand
        // left to right, while the content stream lists the last one first.
        content = backwards ? glyph + content : content + glyph;
        // Steps by the block font's own widths: at size 10, "A电" puts the second glyph 5 points
        // after the first, and a further one would follow 10 points later.
        x += (c < 0x80 ? 0.5 : 1.0) * size;
    }
    return content;
}

// Object numbers are written by hand in the references, and pdf_file_bytes numbers by position, so
// inserting or moving an entry means updating the references to everything after it.
std::string make_text_pdf(const std::string& content) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 8 0 R /F4 12 0 R >> >> >>",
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
        // 12: the block font, 13-15 its glyph programs, 16 its ToUnicode map
    };
    // 13 must be the number of the first glyph program. The font is pushed as object 12, then the
    // blank, narrow and wide programs and the map follow in the order _block_font expects.
    const BlockFont block = _block_font(13);
    objects.push_back(block.font);
    objects.push_back(_stream("1000 0 d0"));
    // d1 declares the width and the bounding box, and the filled rectangle covers exactly that
    // box: 50 + 400 = 450 and -20 + 720 = 700. The blank program above sets a width and paints
    // nothing.
    objects.push_back(_stream("500 0 50 -20 450 700 d1 50 -20 400 720 re f"));
    objects.push_back(_stream("1000 0 60 -60 940 820 d1 60 -60 880 880 re f"));
    objects.push_back(_stream(block.to_unicode));
    return pdf_file_bytes(objects);
}

}  // namespace tessavel::testing
