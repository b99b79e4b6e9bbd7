#include "common/tiff_pages.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "common/utf8_path.h"

namespace tessavel {

namespace {

constexpr std::size_t HEADER_BYTES = 8;
constexpr std::size_t ENTRY_BYTES = 12;
constexpr std::uint32_t IMAGE_WIDTH = 256;
constexpr std::uint32_t IMAGE_LENGTH = 257;
constexpr std::uint32_t SHORT = 3;
constexpr std::uint32_t LONG = 4;
// Tags stand in ascending order, the size among the first; a hostile directory may claim
// 65,535 entries, each of a thousand pages.
constexpr std::size_t ENTRIES_READ = 256;

// `read(at, n, out)` puts the n bytes at `at` into `out`, as many of them as there are, and
// says how many that was.
template <class Read>
std::vector<TiffPage> _walk(Read read) {
    std::uint8_t header[HEADER_BYTES];
    if (read(0, HEADER_BYTES, header) != HEADER_BYTES) return {};
    const bool little = std::memcmp(header, "II*\0", 4) == 0;
    if (!little && std::memcmp(header, "MM\0*", 4) != 0) return {};
    const auto number = [little](const std::uint8_t* b, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | b[little ? n - 1 - i : i];
        return v;
    };
    std::vector<TiffPage> pages;
    std::set<std::uint32_t> seen;
    std::vector<std::uint8_t> entries;
    for (std::uint32_t at = number(header + 4, 4);
         at != 0 && pages.size() < MAX_TIFF_PAGES && seen.insert(at).second;) {
        std::uint8_t count_bytes[2];
        if (read(at, 2, count_bytes) != 2) break;
        const std::size_t count = number(count_bytes, 2);
        entries.resize(std::min(count, ENTRIES_READ) * ENTRY_BYTES);
        // A directory cut short still names its page; without its link no page follows.
        const std::size_t got = read(std::uint64_t{at} + 2, entries.size(), entries.data());
        TiffPage page;
        for (std::size_t e = 0; (e + 1) * ENTRY_BYTES <= got; ++e) {
            const std::uint8_t* entry = entries.data() + e * ENTRY_BYTES;
            const std::uint32_t tag = number(entry, 2);
            const std::uint32_t type = number(entry + 2, 2);
            if ((tag != IMAGE_WIDTH && tag != IMAGE_LENGTH) || (type != SHORT && type != LONG)) continue;
            const long long value = type == SHORT ? number(entry + 8, 2) : number(entry + 8, 4);
            (tag == IMAGE_WIDTH ? page.width : page.height) = value;
        }
        pages.push_back(page);
        std::uint8_t link[4];
        if (read(std::uint64_t{at} + 2 + count * ENTRY_BYTES, 4, link) != 4) break;
        at = number(link, 4);
    }
    return pages;
}

}  // namespace

std::vector<TiffPage> tiff_pages(std::span<const std::uint8_t> bytes) {
    return _walk([bytes](std::uint64_t at, std::size_t n, std::uint8_t* out) -> std::size_t {
        if (at >= bytes.size()) return 0;
        const std::size_t got = std::min<std::uint64_t>(n, bytes.size() - at);
        // A directory of no entries asks for nothing, into no buffer.
        if (got > 0) std::memcpy(out, bytes.data() + at, got);
        return got;
    });
}

std::vector<TiffPage> tiff_pages(const std::filesystem::path& file) {
    std::ifstream in(system_path(file), std::ios::binary);
    if (!in) return {};
    return _walk([&in](std::uint64_t at, std::size_t n, std::uint8_t* out) -> std::size_t {
        in.clear();
        if (!in.seekg(static_cast<std::streamoff>(at))) return 0;
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(in.gcount());
    });
}

}  // namespace tessavel
