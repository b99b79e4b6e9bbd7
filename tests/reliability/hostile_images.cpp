/*
 * Makes misleading image files as byte strings. The JPEG and PNG builders overwrite the size
 * fields of a valid picture in place and leave its image data alone, while the Radiance picture is
 * written whole, with data matching its header.
 */
#include "tests/reliability/hostile_images.h"

#include <zlib.h>

#include <filesystem>
#include <stdexcept>

#include "common/utf8_path.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

namespace {

void _put_be16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

void _put_be32(std::string& s, std::size_t at, unsigned long v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

std::string _sample_png() {
    return read_bytes(std::filesystem::path(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8("空白页.png"));
}

}  // namespace

std::string jpeg_declaring(int width, int height) {
    std::string jpeg = make_jpeg_bytes(16, 16);
    // SOF0: FF C0, length (2), precision (1), height (2), width (2).
    const std::size_t sof = jpeg.find("\xFF\xC0");
    if (sof == std::string::npos) throw std::runtime_error("no frame header");
    // Height precedes width in the frame header, and each keeps only its low 16 bits.
    _put_be16(jpeg, sof + 5, static_cast<unsigned>(height));
    _put_be16(jpeg, sof + 7, static_cast<unsigned>(width));
    return jpeg;
}

std::string png_declaring(unsigned width, unsigned height) {
    std::string png = _sample_png();
    // Signature (8), then the IHDR chunk: length (4), "IHDR", width (4), height (4), 5 more
    // bytes, CRC over type and data.
    const std::size_t ihdr = 8;
    if (png.compare(ihdr + 4, 4, "IHDR") != 0) throw std::runtime_error("no IHDR");
    _put_be32(png, ihdr + 8, width);
    _put_be32(png, ihdr + 12, height);
    const auto* type_and_data = reinterpret_cast<const Bytef*>(png.data() + ihdr + 4);
    // The checksum is computed after both sizes are written; a stale one could get the file
    // refused as corrupt instead of too large.
    _put_be32(png, ihdr + 8 + 13, crc32(0L, type_and_data, 4 + 13));
    return png;
}

std::string radiance_picture(int width, int height) {
    std::string out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                      std::to_string(width) + "\n";
    // This row form holds for widths 8 to 32767; the four components follow one after another, not
    // pixel by pixel.
    std::string row = {2, 2, static_cast<char>((width >> 8) & 0xFF), static_cast<char>(width & 0xFF)};
    for (int component = 0; component < 4; ++component) {
        for (int left = width; left > 0;) {
            // A count byte above 128 marks a run, so 127 is the longest: width 300 gives runs of
            // 127, 127 and 46.
            const int run = left < 127 ? left : 127;
            row += static_cast<char>(128 + run);
            row += static_cast<char>(component < 3 ? 100 : 128);
            left -= run;
        }
    }
    out.reserve(out.size() + row.size() * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) out += row;
    return out;
}

std::string truncated_png(double fraction) {
    const std::string png = _sample_png();
    // The length rounds down, and a fraction of 1 returns the whole file.
    return png.substr(0, static_cast<std::size_t>(png.size() * fraction));
}

}  // namespace tessavel::testing
