/*
 * Builds JPEG streams from raw RGB pixels, decodes them again and moves APP15 segments between
 * them. Both encoding entry points go through one encoder, so a picture made here and one saved
 * again differ only in pixels, quality and progressive mode. The APP15 functions work on the bytes
 * alone: one walk over the header segments sorts them, and the image data is never decoded.
 */
#include "tests/support/jpeg_fixture.h"

#include <turbojpeg.h>

#include <stdexcept>

namespace tessavel::testing {

namespace {

Bytes _encode(const Bytes& rgb, int width, int height, int quality, bool progressive) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    // With `out` null, TurboJPEG allocates the buffer itself, so it must go back through tjFree.
    // The 0 after `width` in the call means rows are packed at width * 3 bytes.
    unsigned long size = 0;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    const int rc = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, quality, flags);
    tjDestroy(handle);
    if (rc != 0) throw std::runtime_error("tjCompress2 failed");
    Bytes jpeg(out, out + size);
    tjFree(out);
    return jpeg;
}

}  // namespace

Bytes encode_test_jpeg(int width, int height, int quality, bool progressive) {
    Bytes rgb(static_cast<std::size_t>(width) * height * 3, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bars are 8 rows high, one in every 32: rows 8 to 15, then 40 to 47. Within a bar 5
            // of every 15 columns stay white, and an eighth of the width stays free at each side.
            if ((y / 8) % 4 == 1 && x > width / 8 && x < width - width / 8 && (x / 5) % 3 != 0) {
                auto* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                px[0] = 20;
                px[1] = static_cast<unsigned char>(x % 200);
                px[2] = 40;
            }
        }
    }
    return _encode(rgb, width, height, quality, progressive);
}

std::optional<Bytes> decode_jpeg(const Bytes& jpeg, int* width, int* height) {
    tjhandle handle = tjInitDecompress();
    int w = 0, h = 0, sub = 0, space = 0;
    std::optional<Bytes> result;
    if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &w, &h, &sub, &space) == 0) {
        Bytes rgb(static_cast<std::size_t>(w) * h * 3);
        if (tjDecompress2(handle, jpeg.data(), jpeg.size(), rgb.data(), w, 0, h, TJPF_RGB, 0) == 0) result = rgb;
    }
    tjDestroy(handle);
    // The size is set even when only the pixels fail to decode, and is 0 x 0 when the header
    // cannot be read, so callers must test the result.
    if (width) *width = w;
    if (height) *height = h;
    return result;
}

Bytes reencode_jpeg(const Bytes& jpeg, int quality) {
    int width = 0, height = 0;
    const auto rgb = decode_jpeg(jpeg, &width, &height);
    if (!rgb) throw std::runtime_error("cannot decode");
    // Only pixels are passed on, so no segment of the old stream survives, and the result is never
    // progressive.
    return _encode(*rgb, width, height, quality, false);
}

namespace {

// The header segments before the first scan, split into APP15 segments and all else.
struct Split {
    // Whole segments in stream order, marker and length included, ready to insert as they are.
    Bytes app15;
    Bytes rest;  ///< SOI, the other segments and everything from the first scan on
};

Split _split_app15(const Bytes& jpeg) {
    Split split{{}, Bytes(jpeg.begin(), jpeg.begin() + 2)};
    std::size_t pos = 2;
    // Stops at the first SOS marker (0xDA), because entropy-coded data follows it and has no
    // segment lengths to step over.
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
        // The length field counts its own two bytes but not the marker: FF EF 00 10 gives 2 + 16 =
        // 18 bytes.
        const std::size_t size = 2 + ((std::size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3]);
        Bytes& into = jpeg[pos + 1] == 0xEF ? split.app15 : split.rest;
        into.insert(into.end(), jpeg.begin() + pos, jpeg.begin() + pos + size);
        pos += size;
    }
    split.rest.insert(split.rest.end(), jpeg.begin() + pos, jpeg.end());
    return split;
}

}  // namespace

Bytes strip_app15(const Bytes& jpeg) { return _split_app15(jpeg).rest; }

Bytes transplant_app15(const Bytes& from, const Bytes& to) {
    const Bytes segments = _split_app15(from).app15;
    Bytes out = to;
    // Segments that `to` already has stay, after the inserted ones.
    out.insert(out.begin() + 2, segments.begin(), segments.end());
    return out;
}

}  // namespace tessavel::testing
