#include "textlayer/ink_check.h"

#include <algorithm>
#include <cmath>

#include "textlayer/text_chars.h"

namespace tessavel::textlayer {

namespace {

// Side bearings may catch a neighbour's anti-aliased edge; only the middle of the box counts.
constexpr double INSET = 0.1;

int _luma(const unsigned char* px, int components) {
    if (components < 3) return px[0];
    return (px[0] + 2 * px[1] + px[2]) / 4;
}

bool _inked(const Glyph& g, const RasterView& r) {
    const double inset = INSET * (g.x1 - g.x0);
    const int x0 = std::max(0, static_cast<int>(std::floor(g.x0 + inset)));
    const int x1 = std::min(r.width, static_cast<int>(std::ceil(g.x1 - inset)));
    const int y0 = std::max(0, static_cast<int>(std::floor(g.y0)));
    const int y1 = std::min(r.height, static_cast<int>(std::ceil(g.y1)));
    if (x0 >= x1 || y0 >= y1) return false;
    int brightest = 0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = r.samples + static_cast<std::ptrdiff_t>(y) * r.stride;
        for (int x = x0; x < x1; ++x) brightest = std::max(brightest, _luma(row + x * r.components, r.components));
    }
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = r.samples + static_cast<std::ptrdiff_t>(y) * r.stride;
        for (int x = x0; x < x1; ++x) {
            if (_luma(row + x * r.components, r.components) <= brightest - INK_CONTRAST && ++ink >= MIN_INK_PIXELS) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::uint32_t count_uninked(const std::vector<Glyph>& glyphs, const RasterView& raster) {
    return static_cast<std::uint32_t>(std::count_if(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
        return !is_space(g.c) && g.size >= MIN_INK_SIZE_PX && !_inked(g, raster);
    }));
}

}  // namespace tessavel::textlayer
