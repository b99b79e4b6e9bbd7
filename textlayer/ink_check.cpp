/*
 * Measures darkness inside boxes on a rendered page, either to count glyphs that left no ink or to
 * shrink a box to what was drawn. Both entry points turn a box into a clipped pixel range, find
 * its brightest pixel and call a pixel ink when it is at least INK_CONTRAST darker. Since paper is
 * taken from the box itself, a flat patch of whatever colour shows no ink. Nothing is kept between
 * calls.
 */
#include "textlayer/ink_check.h"

#include <algorithm>
#include <cmath>

#include "textlayer/text_chars.h"

namespace tessavel::textlayer {

namespace {

// Side bearings may catch a neighbour's anti-aliased edge; only the middle of the box counts.
constexpr double INSET = 0.1;

// With the weights 1, 2, 1 over 4 the result stays within 0 to 255: (200, 100, 40) gives 440 / 4 =
// 110. An alpha channel is ignored.
int _luma(const unsigned char* px, int components) {
    // Green weighs most, as in luminance; integer weights keep the scan cheap.
    if (components < 3) return px[0];
    return (px[0] + 2 * px[1] + px[2]) / 4;
}

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Rounds outwards so that partly covered pixels are included: 10.2 to 12.1 becomes 10 to 13, end
// exclusive, which is pixels 10, 11 and 12. A box wholly outside the raster comes out empty, so
// callers test empty() before reading pixels.
PixelBox _clip(double x0, double y0, double x1, double y1, const RasterView& r) {
    return {std::max(0, static_cast<int>(std::floor(x0))), std::max(0, static_cast<int>(std::floor(y0))),
            std::min(r.width, static_cast<int>(std::ceil(x1))), std::min(r.height, static_cast<int>(std::ceil(y1)))};
}

const unsigned char* _pixel(const RasterView& r, int x, int y) {
    return r.samples + static_cast<std::ptrdiff_t>(y) * r.stride + static_cast<std::ptrdiff_t>(x) * r.components;
}

int _brightest(const PixelBox& b, const RasterView& r) {
    int brightest = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) brightest = std::max(brightest, _luma(_pixel(r, x, y), r.components));
    }
    return brightest;
}

bool _inked(const Glyph& g, const RasterView& r) {
    const double inset = INSET * (g.x1 - g.x0);
    const PixelBox b = _clip(g.x0 + inset, g.y0, g.x1 - inset, g.y1, r);
    if (b.empty()) return false;
    // Paper at 255 puts the limit at 215. If the brightest pixel is below 40 the limit is negative
    // and no pixel can pass.
    const int ink_level = _brightest(b, r) - INK_CONTRAST;
    int ink = 0;
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            if (_luma(_pixel(r, x, y), r.components) <= ink_level && ++ink >= MIN_INK_PIXELS) return true;
        }
    }
    return false;
}

// Letters, digits and ideographs carry enough ink to judge at any size worth reading; a full
// stop or a middle dot may cover less than a pixel.
bool _judged(char32_t c) {
    // The hexadecimal ranges are the fullwidth digits, capitals and small letters.
    return is_ideograph(c) || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

}  // namespace

std::uint32_t count_uninked(const std::vector<Glyph>& glyphs, const RasterView& raster) {
    // A judged glyph lying outside the raster counts as uninked, because its clipped box is empty.
    return static_cast<std::uint32_t>(std::count_if(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
        return _judged(g.c) && g.size >= MIN_INK_SIZE_PX && !_inked(g, raster);
    }));
}

}  // namespace tessavel::textlayer

namespace tessavel::textlayer {

void fit_to_ink(ocr::Detection& box, const RasterView& raster) {
    if (box.box.size() != 4) return;
    const PixelBox b = _clip(box.box[0].x, box.box[0].y, box.box[2].x, box.box[2].y, raster);
    if (b.empty()) return;
    const int ink_level = _brightest(b, raster) - INK_CONTRAST;
    // Starts inside out, so the first ink pixel sets all four sides; if x0 still exceeds x1
    // afterwards, none was found. Here the maxima are inclusive, hence the + 1 when the box is
    // written back: ink in columns 12 to 18 gives edges 12 and 19.
    PixelBox ink{b.x1, b.y1, b.x0 - 1, b.y0 - 1};
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            if (_luma(_pixel(raster, x, y), raster.components) > ink_level) continue;
            ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x), std::max(ink.y1, y)};
        }
    }
    if (ink.x0 > ink.x1) return;
    box.box = {{static_cast<double>(ink.x0), static_cast<double>(ink.y0)},
               {static_cast<double>(ink.x1 + 1), static_cast<double>(ink.y0)},
               {static_cast<double>(ink.x1 + 1), static_cast<double>(ink.y1 + 1)},
               {static_cast<double>(ink.x0), static_cast<double>(ink.y1 + 1)}};
}

}  // namespace tessavel::textlayer
