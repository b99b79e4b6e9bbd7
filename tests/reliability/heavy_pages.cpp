/*
 * Builds small documents in memory that are costly to draw, by repeating short drawing commands.
 * The PDF builders compose page content, two of them with an extra stream object, and pass it to
 * pdf_of_content, which compresses it and adds the fixed page tree. The OFD builder returns bare
 * path data.
 */
#include "tests/reliability/heavy_pages.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

namespace {

std::string _deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    // The buffer starts at zlib's worst case, so it cannot be too short; compress2 then sets size
    // to the length used, and the resize trims to it.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK) {
        throw std::runtime_error("cannot compress the test content");
    }
    out.resize(size);
    return out;
}

// A compressed stream object with `dictionary` (the inside of its dictionary).
std::string _stream(const std::string& dictionary, const std::string& data) {
    const std::string packed = _deflated(data);
    return "<< " + dictionary + " /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" +
           packed + "\nendstream";
}

void _put_be16(std::string& out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

}  // namespace

std::string pdf_of_content(const std::string& content, const std::string& resources,
                           const std::vector<std::string>& objects) {
    // References such as 4 0 R go by position in this list, so these four must stay first and in
    // this order.
    std::vector<std::string> all = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << " + resources + " >> >>",
        _stream("", content),
    };
    all.insert(all.end(), objects.begin(), objects.end());
    return pdf_file_bytes(all);
}

std::string zigzag_pdf(int segments, const std::string& paint, const std::string& dash) {
    // The dash comes first because PDF allows no graphics state operators between building a path
    // and painting it.
    std::string content = dash.empty() ? "" : dash + " 0 d ";
    content += "0.5 w 0 0 m";
    for (int i = 0; i < segments; ++i) {
        // Odd steps end at the head, even ones at the foot: i = 1 gives 7 842, i = 2 gives 14 0,
        // and x wraps to 0 at i = 85.
        content += " " + std::to_string(i * 7 % 595) + (i % 2 ? " 842 l" : " 0 l");
    }
    return pdf_of_content(content + " " + paint);
}

std::string stacked_glyphs_pdf(int glyphs, double size) {
    // Helvetica's W is 944 units wide: each one moves back by its own width.
    std::string content = "BT /F1 " + std::to_string(size) + " Tf 100 300 Td [";
    for (int i = 0; i < glyphs; ++i) content += "(W) 944 ";
    return pdf_of_content(content + "] TJ ET", "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>");
}

std::string mesh_pdf(int triangles) {
    // Per vertex: flag, x and y in 16 bits over the page, an RGB colour.
    std::string data;
    for (int i = 0; i < triangles; ++i) {
        for (const auto& [x, y] : {std::pair{0u, 0u}, {65535u, 0u}, {32768u, 65535u}}) {
            // Flag 0 starts a new triangle, so no vertices are shared and a triangle takes 3 x 8 =
            // 24 bytes.
            data += '\0';
            _put_be16(data, x);
            _put_be16(data, y);
            data += "\xC8\x64\x32";
        }
    }
    const std::string shading = _stream(
        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
        "/Decode [0 595 0 842 0 1 0 1 0 1]",
        data);
    return pdf_of_content("/Sh0 sh", "/Shading << /Sh0 5 0 R >>", {shading});
}

std::string tiling_pdf(double step) {
    const std::string side = std::to_string(step);
    const std::string pattern =
        _stream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + side + " " + side +
                    "] /XStep " + side + " /YStep " + side + " /Resources << >>",
                "0 0 " + std::to_string(step / 2) + " " + std::to_string(step / 2) + " re f");
    // With a step of 1 this one fill needs about 595 x 842 = 500,990 tiles.
    return pdf_of_content("/Pattern cs /P0 scn 0 0 595 842 re f", "/Pattern << /P0 5 0 R >>", {pattern});
}

std::string zigzag_ofd_path(int segments) {
    std::string data = "M 0 0";
    // x wraps to 0 at i = 70, from where the same lines are retraced.
    for (int i = 0; i < segments; ++i) data += " L " + std::to_string(i * 3 % 210) + (i % 2 ? " 297" : " 0");
    return data;
}

}  // namespace tessavel::testing
