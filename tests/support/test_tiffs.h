#pragma once
// Small TIFF files written byte by byte: uncompressed grey pages of chosen sizes, and the
// directory chains of damaged or hostile files.

#include <string>
#include <vector>

namespace tessavel::testing {

struct TiffTestPage {
    int width = 0;   ///< pixels, as the directory states them
    int height = 0;
    int dpi = 100;
    bool with_pixels = true;  ///< without, the directory names no strip: the page cannot be decoded
};

/// A little-endian TIFF of `pages` in order, white with a black bar across their middle. The
/// last directory links to the one at `loop_to` (0 for none, 1 for the first) instead of ending.
std::string tiff_bytes(const std::vector<TiffTestPage>& pages, int loop_to = 0);

}  // namespace tessavel::testing
