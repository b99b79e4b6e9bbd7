#include "textlayer/ink_check.h"

#include <gtest/gtest.h>

namespace tessavel::textlayer {
namespace {

// A white RGB raster on which the tests paint rectangles.
struct Canvas {
    int width = 200, height = 100;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(static_cast<std::size_t>(200 * 100 * 3), 255);

    Canvas& paint(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                auto* px = &pixels[static_cast<std::size_t>((y * width + x) * 3)];
                px[0] = r;
                px[1] = g;
                px[2] = b;
            }
        }
        return *this;
    }
    RasterView view() const { return {pixels.data(), width, height, width * 3, 3}; }
};

Glyph _glyph(char32_t c, double x0, double x1, double size = 20) { return {c, x0, 30, x1, 30 + size, 45, size, 0}; }

TEST(InkCheck, CountsGlyphsThatShowNoInk) {
    Canvas canvas;
    canvas
        .paint(12, 35, 16, 48, 0, 0, 0)           // a stroke inside the first glyph
        .paint(60, 20, 100, 60, 30, 30, 120)      // a flat dark-blue box over the third
        .paint(130, 36, 136, 46, 220, 220, 220);  // a faint stroke, too light to be ink
    const std::vector<Glyph> glyphs = {
        _glyph(U'金', 10, 30),                               // inked
        _glyph(U'额', 32, 52),                               // paper only
        _glyph(U'合', 62, 82),                               // flat colour
        _glyph(U' ', 84, 90),                                // whitespace is never ink
        _glyph(U'5', 100, 104, 4),                           // too small to judge
        _glyph(U'.', 106, 112),                              // too little ink to judge at any size
        _glyph(U'·', 113, 120),    _glyph(U'计', 125, 145),  // faint
        _glyph(U'x', 198, 230),                              // mostly beyond the raster, no ink in what remains
    };
    EXPECT_EQ(count_uninked(glyphs, canvas.view()), 4u);
}

TEST(InkCheck, BoxFitsToItsInk) {
    Canvas canvas;
    canvas.paint(25, 32, 29, 50, 0, 0, 0).paint(60, 32, 64, 50, 150, 82, 44);
    ocr::Detection box{{{10, 30}, {80, 30}, {80, 52}, {10, 52}}, "（小）", 1};
    fit_to_ink(box, canvas.view());
    EXPECT_DOUBLE_EQ(box.box[0].x, 25);
    EXPECT_DOUBLE_EQ(box.box[3].x, 25);
    EXPECT_DOUBLE_EQ(box.box[1].x, 64);
    EXPECT_DOUBLE_EQ(box.box[2].x, 64);
    EXPECT_DOUBLE_EQ(box.box[0].y, 32);
    EXPECT_DOUBLE_EQ(box.box[1].y, 32);
    EXPECT_DOUBLE_EQ(box.box[2].y, 50);
    EXPECT_DOUBLE_EQ(box.box[3].y, 50);

    ocr::Detection blank{{{100, 30}, {150, 30}, {150, 52}, {100, 52}}, "空", 1};
    fit_to_ink(blank, canvas.view());
    EXPECT_DOUBLE_EQ(blank.box[0].x, 100);
    EXPECT_DOUBLE_EQ(blank.box[2].x, 150);
}

}  // namespace
}  // namespace tessavel::textlayer
