#pragma once
// Image files that lie about themselves: headers declaring huge pictures over a few bytes of
// data, and images cut short.

#include <string>

namespace tessavel::testing {

/// A small baseline JPEG whose frame header declares `width` x `height` pixels (at most 65535
/// each); its scan data is that of the small picture, so decoding it fails or stops early.
std::string jpeg_declaring(int width, int height);

/// A PNG whose header declares `width` x `height` pixels (with a correct header checksum) over
/// the image data of a tiny picture.
std::string png_declaring(unsigned width, unsigned height);

/// A Radiance (RGBE) picture of `width` x `height` pixels, its rows run-length encoded: a file
/// of some 60 bytes per 1000 pixels of a row that decodes to 12 bytes a pixel.
std::string radiance_picture(int width, int height);

/// The first `fraction` of a real PNG of the samples.
std::string truncated_png(double fraction);

}  // namespace tessavel::testing
