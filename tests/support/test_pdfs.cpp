/*
 * Writes PDF files and JPEG pictures from plain values, and reads back file bytes and JPEG sizes.
 * make_pdf_bytes turns the pages into numbered object bodies, and pdf_file_bytes wraps them with
 * the header, the xref table and the trailer. An object's number is its index in the vector plus
 * one, so the numbers handed out and the order of the pushes must stay in step. JPEG bytes are
 * embedded as given, with their size taken from the JPEG header.
 */
#include "tests/support/test_pdfs.h"

#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/utf8_path.h"

namespace tessavel::testing {
namespace fs = std::filesystem;

namespace {

// Fixed notation with two decimals, since PDF numbers allow no exponent.
std::string _num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Coordinates start at the lower left corner. The twelve rules begin at a quarter of the height
// and lie 18 points apart: on a page 841.89 high they run from about 210.47 to 408.47. `page.text`
// goes unescaped into a PDF string, so backslashes or unbalanced parentheses would alter the
// content.
std::string _page_content(const TestPage& page, bool with_image) {
    std::ostringstream s;
    // An image fills a unit square, which cm scales to the page. q and Q keep that scale away from
    // the drawing that follows, and painting the image first leaves the frame and text visible on
    // top.
    if (with_image) s << "q " << _num(page.width) << " 0 0 " << _num(page.height) << " 0 0 cm /Im0 Do Q\n";
    s << "0.2 0.2 0.6 RG 2 w 20 20 " << _num(page.width - 40) << ' ' << _num(page.height - 40) << " re S\n";
    s << "0.5 w 0 0 0 RG\n";
    for (int row = 0; row < 12; ++row) {
        const double y = page.height * 0.25 + row * 18;
        s << "40 " << _num(y) << " m " << _num(page.width - 40) << ' ' << _num(y) << " l S\n";
    }
    s << "BT /F1 18 Tf 50 " << _num(page.height - 70) << " Td (" << page.text << ") Tj ET\n";
    for (int line = 0; line < 10; ++line) {
        // Each baseline sits 5 points above a rule, so the items fill the first ten rows of the
        // grid.
        s << "BT /F1 10 Tf 50 " << _num(page.height * 0.25 + line * 18 + 5)
          << " Td (Item " << line << "  quantity 1  amount 12.50) Tj ET\n";
    }
    return s.str();
}

// Parses the header without decoding the picture; bytes that do not start as a readable JPEG give
// nullopt.
std::optional<std::pair<int, int>> _jpeg_header_size(const std::string& bytes) {
    int w = 0, h = 0, sub = 0, cs = 0;
    tjhandle tj = tjInitDecompress();
    const int rc = tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned long>(bytes.size()), &w, &h, &sub, &cs);
    tjDestroy(tj);
    if (rc != 0) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

std::string make_pdf_bytes(const std::vector<TestPage>& pages) {
    // Objects: 1 catalog, 2 page tree, 3 font, then per page: page, content, image (if any).
    std::vector<std::string> objects(3);
    std::vector<int> kids;
    // Numbers 1 to 3 are the slots reserved above. A first page with an image takes 4, 5 and 6,
    // and the next page starts at 7.
    int next = 4;
    for (const TestPage& page : pages) {
        // The node lists itself as its child and takes a single number, with no content or image
        // object.
        if (page.broken) {
            const int node_no = next++;
            kids.push_back(node_no);
            objects.push_back("<< /Type /Pages /Parent 2 0 R /Count 1 /Kids [" + std::to_string(node_no) + " 0 R] >>");
            continue;
        }
        const bool with_image = !page.jpeg.empty();
        const int page_no = next++;
        const int content_no = next++;
        const int image_no = with_image ? next++ : 0;
        kids.push_back(page_no);
        std::ostringstream p;
        p << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << _num(page.width) << ' ' << _num(page.height)
          << "] /Resources << /Font << /F1 3 0 R >>";
        if (with_image) p << " /XObject << /Im0 " << image_no << " 0 R >>";
        p << " >> /Contents " << content_no << " 0 R >>";
        objects.push_back(p.str());
        const std::string content = _page_content(page, with_image);
        // /Length counts the content alone, without the line break before endstream.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        if (with_image) {
            // If the header cannot be read, the image is declared as 1 by 1 and its bytes are
            // still embedded, so a damaged JPEG can be placed in a PDF.
            const auto size = _jpeg_header_size(page.jpeg).value_or(std::pair{1, 1});
            objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(size.first) +
                              " /Height " + std::to_string(size.second) +
                              " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                              std::to_string(page.jpeg.size()) + " >>\nstream\n" + page.jpeg + "\nendstream");
        }
    }
    // The page tree needs the collected kids, so the reserved slots are filled after the loop.
    // /Count includes broken pages.
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    std::ostringstream k;
    k << "<< /Type /Pages /Count " << pages.size() << " /Kids [";
    for (int kid : kids) k << ' ' << kid << " 0 R";
    k << " ] >>";
    objects[1] = k.str();
    objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

    return pdf_file_bytes(objects);
}

std::string pdf_file_bytes(const std::vector<std::string>& objects) {
    // The comment line of bytes above 127 marks the file as binary for tools that would otherwise
    // treat it as text.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the xref entry must point at its "N 0 obj"
        // line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref_at = out.size();
    // The count includes the free entry 0, so five objects give "0 6".
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char entry[24];
        // An xref entry must be exactly 20 bytes long, which is why a space stands before the line
        // break.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref_at) + "\n%%EOF\n";
    return out;
}

void write_pdf(const fs::path& path, const std::vector<TestPage>& pages) { write_bytes(path, make_pdf_bytes(pages)); }

std::vector<TestPage> a4_pages(int count) {
    std::vector<TestPage> pages;
    for (int n = 1; n <= count; ++n) pages.push_back({595.28, 841.89, "Page " + std::to_string(n), {}, false});
    return pages;
}

// Bars fill 24 rows out of each 72, between 10% and 90% of the width, with gaps 7 pixels wide. At
// width 100 a bar covers x from 10 to 89 except 28 to 34, 56 to 62 and 84 to 89.
std::string make_jpeg_bytes(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 250);
    for (int y = 0; y < height; ++y) {
        if ((y / 24) % 3 != 0) continue;
        for (int x = width / 10; x < width * 9 / 10; ++x) {
            if ((x / 7) % 4 == 0) continue;
            unsigned char* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            px[0] = 40;
            px[1] = 40;
            px[2] = static_cast<unsigned char>(60 + (x + y) % 60);
        }
    }
    tjhandle tj = tjInitCompress();
    // A null buffer makes tjCompress2 allocate one, which tjFree must release. The bytes are
    // copied out first, and the throw comes after both releases so that a failure leaks nothing.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &buf, &size, TJSAMP_420, 85, 0);
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(buf), size) : std::string();
    tjFree(buf);
    tjDestroy(tj);
    if (bytes.empty()) throw std::runtime_error("test JPEG could not be made");
    return bytes;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(system_path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this check covers it.
    if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

// A file that cannot be opened gives an empty string, which jpeg_size turns into nullopt.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(system_path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::pair<int, int>> jpeg_size(const fs::path& path) { return _jpeg_header_size(read_bytes(path)); }

}  // namespace tessavel::testing
