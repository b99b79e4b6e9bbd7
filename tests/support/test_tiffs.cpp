/*
 * Assembles a TIFF in one string, page by page: pixels, resolution, then the directory that points
 * back at both. Directories form a chain, and the link to the next one is written as 0 and patched
 * once that directory's position is known. `link_at` carries the position of the open link from
 * page to page.
 */
#include "tests/support/test_tiffs.h"

#include <cstdint>

namespace tessavel::testing {

namespace {

// Overwrites bytes already in `out`, lowest byte first: 0x0102 in two bytes becomes 02 01.
void _put(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void _append(std::string& out, std::uint32_t value, int bytes) {
    out.append(static_cast<std::size_t>(bytes), '\0');
    _put(out, out.size() - bytes, value, bytes);
}

// Takes 12 bytes in the file. `value` holds the number itself or, for the pixels and the
// resolution, an offset in the file.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

}  // namespace

std::string tiff_bytes(const std::vector<TiffTestPage>& pages, int loop_to) {
    std::string out = "II*";
    // Appended separately because a zero inside the literal would end it.
    out += '\0';
    _append(out, 0, 4);  // the first directory's offset, set below
    std::size_t link_at = 4;
    std::vector<std::size_t> directories;
    for (const TiffTestPage& page : pages) {
        // The pixels, then the resolution, then the directory.
        const std::size_t pixels_at = out.size();
        if (page.with_pixels) {
            for (int y = 0; y < page.height; ++y) {
                // For a height of 100 the black rows are 40 to 59.
                const bool bar = y >= page.height * 2 / 5 && y < page.height * 3 / 5;
                out.append(static_cast<std::size_t>(page.width), bar ? '\0' : '\xFF');
            }
        }
        const std::size_t resolution_at = out.size();
        _append(out, static_cast<std::uint32_t>(page.dpi), 4);
        _append(out, 1, 4);
        // A directory must start at an even offset.
        if (out.size() % 2) out += '\0';
        std::vector<Entry> entries = {
            {256, 4, 1, static_cast<std::uint32_t>(page.width)}, {257, 4, 1, static_cast<std::uint32_t>(page.height)},
            {258, 3, 1, 8},                                      {259, 3, 1, 1},
            {262, 3, 1, 1},
        };
        // Entries must be in ascending tag order, so the optional ones are added in their places
        // and not at the end.
        if (page.with_pixels) entries.push_back({273, 4, 1, static_cast<std::uint32_t>(pixels_at)});
        entries.push_back({277, 3, 1, 1});
        entries.push_back({278, 4, 1, static_cast<std::uint32_t>(page.height)});
        if (page.with_pixels) {
            entries.push_back({279, 4, 1, static_cast<std::uint32_t>(static_cast<std::size_t>(page.width) * page.height)});
        }
        entries.push_back({282, 5, 1, static_cast<std::uint32_t>(resolution_at)});
        entries.push_back({283, 5, 1, static_cast<std::uint32_t>(resolution_at)});
        entries.push_back({296, 3, 1, 2});
        const std::size_t directory_at = out.size();
        directories.push_back(directory_at);
        _put(out, link_at, static_cast<std::uint32_t>(directory_at), 4);
        _append(out, static_cast<std::uint32_t>(entries.size()), 2);
        for (const Entry& e : entries) {
            _append(out, e.tag, 2);
            _append(out, e.type, 2);
            _append(out, e.count, 4);
            // Little-endian order puts a 16-bit value in the first two bytes of the field, as the
            // format requires, so one write serves both widths.
            _append(out, e.value, 4);
        }
        link_at = out.size();
        _append(out, 0, 4);
    }
    // Replaces the final 0. With three pages and `loop_to` 1, the third directory links to the
    // first; a number beyond the last page makes at() throw std::out_of_range.
    if (loop_to > 0) _put(out, link_at, static_cast<std::uint32_t>(directories.at(static_cast<std::size_t>(loop_to - 1))), 4);
    return out;
}

}  // namespace tessavel::testing
