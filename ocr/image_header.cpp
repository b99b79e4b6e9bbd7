/*
 * Tells an image's format by its leading bytes and reads its stated size at fixed offsets or by
 * walking segments and chunks, without decoding a pixel. read_image_header picks the branch, and a
 * helper for JPEG, TIFF or WebP fills in the same ImageHeader; whatever the bytes do not yield
 * keeps its default, so a damaged header shows as an absent size and not as an exception. For
 * animated WebP, first_webp_frame separately repacks the first frame's chunks into a still file.
 * decode_image relies on both before it hands bytes to the decoder.
 */
#include "ocr/image_header.h"

#include <algorithm>
#include <cstring>

#include "common/jpeg_markers.h"
#include "common/tiff_pages.h"

namespace tessavel::ocr {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Enough to say that there is more than one; a hostile file may claim millions.
constexpr int MAX_COUNTED_FRAMES = 9999;

bool _starts_with(Bytes bytes, const char* magic, std::size_t at = 0) {
    // strlen stops at a zero byte, so a signature holding one cannot be passed whole; the TIFF
    // test compares its zero byte separately.
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// No bounds check here or in _le: the caller must have made sure that at + n bytes exist, with n
// at most 4.
std::uint32_t _be(Bytes b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
}

std::uint32_t _le(Bytes b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// Sets both sides together, so testing the width alone tells whether a size was found.
void _set(ImageHeader& h, long long width, long long height) {
    h.width = width;
    h.height = height;
}

// Walks the segments to the end-of-image marker: a JPEG cut short still decodes (grey at the
// bottom) without an error, so completeness is judged here.
void _read_jpeg(Bytes b, ImageHeader& h) {
    JpegMarkers markers(b);
    while (const auto segment = markers.next()) {
        // Precision, then height and width.
        if (!h.width && is_jpeg_frame_header(segment->marker) && segment->data(b).size() >= 5) {
            _set(h, segment->u16(b, 3), segment->u16(b, 1));
            const std::uint8_t m = segment->marker;
            // Baseline, extended sequential and arithmetic-coded sequential frames; progressive
            // ones stay false.
            h.reducible = m == 0xC0 || m == 0xC1 || m == 0xC9;
        }
    }
    // Asked after the loop, once the walk has gone as far as the data allows.
    h.complete = markers.image_end() != 0;
}

void _read_tiff(Bytes b, ImageHeader& h) {
    const std::vector<TiffPage> pages = tiff_pages(b);
    if (pages.empty()) return;
    if (pages.front().width >= 0 && pages.front().height >= 0) _set(h, pages.front().width, pages.front().height);
    h.frames = static_cast<int>(pages.size());
}

void _count_webp_frames(Bytes b, ImageHeader& h) {
    int frames = 0;
    for (std::size_t at = 12; at + 8 <= b.size() && frames < MAX_COUNTED_FRAMES;) {
        if (_starts_with(b, "ANMF", at)) ++frames;
        // Chunk data is padded to an even length: a size of 5 advances 8 + 6 = 14 bytes. The
        // 64-bit sum keeps a size of 0xFFFFFFFF from wrapping to 0.
        at += 8 + ((_le(b, at + 4, 4) + 1ULL) & ~1ULL);
    }
    h.frames = std::max(frames, 1);
}

void _read_webp(Bytes b, ImageHeader& h) {
    if (_starts_with(b, "VP8X", 12) && b.size() >= 30) {
        // The canvas sides are stored less one in 24 bits each: 1919 means 1920.
        _set(h, _le(b, 24, 3) + 1LL, _le(b, 27, 3) + 1LL);
        h.animated = (b[20] & 0x02) != 0;
        if (h.animated) _count_webp_frames(b, h);
    } else if (_starts_with(b, "VP8L", 12) && b.size() >= 25) {
        // After the signature byte come two 14-bit fields, width and height less one: bits of
        // 0x3FFF give 16384 x 1.
        const std::uint32_t bits = _le(b, 21, 4);
        _set(h, (bits & 0x3FFF) + 1LL, ((bits >> 14) & 0x3FFF) + 1LL);
    } else if (_starts_with(b, "VP8 ", 12) && b.size() >= 30) {
        // The top two bits of each field are a scaling hint, not size.
        _set(h, _le(b, 26, 2) & 0x3FFF, _le(b, 28, 2) & 0x3FFF);
    }
}

void _put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void _put_tag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> first_webp_frame(Bytes b) {
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint64_t size = _le(b, at + 4, 4);
        if (!_starts_with(b, "ANMF", at)) {
            at += 8 + ((size + 1) & ~1ULL);
            continue;
        }
        // 16 bytes of placement and timing, then the frame's own chunks: ALPH, VP8 or VP8L.
        if (size < 16 + 8 || at + 8 + size > b.size()) return {};
        const std::size_t data = at + 8 + 16;
        const std::size_t end = at + 8 + static_cast<std::size_t>(size);
        std::vector<std::uint8_t> body;
        if (_starts_with(b, "ALPH", data)) {
            // A lossy picture with its alpha needs the extended header to carry both.
            _put_tag(body, "VP8X");
            _put_le(body, 10, 4);
            _put_le(body, 0x10, 4);  // alpha
            // Skips the frame's 3-byte x and y; its sides are already stored as VP8X wants them.
            body.insert(body.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 8 + 6),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 8 + 12));  // width-1, height-1
        }
        body.insert(body.end(), b.begin() + static_cast<std::ptrdiff_t>(data), b.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<std::uint8_t> still;
        _put_tag(still, "RIFF");
        // The RIFF size leaves out its own 8-byte header: a body of 30 bytes gives 34, in a file
        // of 42.
        _put_le(still, static_cast<std::uint32_t>(4 + body.size()), 4);
        _put_tag(still, "WEBP");
        still.insert(still.end(), body.begin(), body.end());
        return still;
    }
    return {};
}

ImageHeader read_image_header(Bytes b) {
    ImageHeader h;
    if (_starts_with(b, "\xFF\xD8\xFF")) {
        h.format = ImageFormat::jpeg;
        _read_jpeg(b, h);
    } else if (_starts_with(b, "\x89PNG\r\n\x1A\n")) {
        h.format = ImageFormat::png;
        if (b.size() >= 24 && _starts_with(b, "IHDR", 12)) _set(h, _be(b, 16, 4), _be(b, 20, 4));
    } else if (_starts_with(b, "BM")) {
        h.format = ImageFormat::bmp;
        if (b.size() >= 26) {
            const auto height = static_cast<std::int32_t>(_le(b, 22, 4));
            // A negative height marks rows stored top down. It is widened before negation, as the
            // lowest 32-bit value has no positive counterpart; a negative width is passed on and
            // refused by decode_image.
            _set(h, static_cast<std::int32_t>(_le(b, 18, 4)), height < 0 ? -1LL * height : height);
        }
    } else if (b.size() >= 4 && ((_starts_with(b, "II*") && b[3] == 0) || (_starts_with(b, "MM") && b[2] == 0 && b[3] == '*'))) {
        h.format = ImageFormat::tiff;
        if (b.size() >= 8) _read_tiff(b, h);
    } else if (_starts_with(b, "RIFF") && _starts_with(b, "WEBP", 8)) {
        h.format = ImageFormat::webp;
        _read_webp(b, h);
    }
    return h;
}

}  // namespace tessavel::ocr
