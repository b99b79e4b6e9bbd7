/*
 * Steps through a JPEG stream one marker per call. Between calls pos_ stands just behind the
 * marker or segment returned last, and in_scan_ makes the following call search past entropy-coded
 * data first. Every ending goes through _stop, which latches stopped_ so that later calls give
 * nothing.
 */
#include "common/jpeg_markers.h"

#include <cstring>

namespace tessavel {

namespace {

bool _standalone(unsigned char m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

}  // namespace

std::uint32_t JpegSegment::u16(std::span<const unsigned char> jpeg, std::size_t at) const {
    // Skips the marker and length field, two bytes each; the caller must keep both value bytes
    // inside the segment.
    const std::size_t i = offset + 4 + at;
    return (std::uint32_t{jpeg[i]} << 8) | jpeg[i + 1];
}

bool is_jpeg_frame_header(unsigned char m) {
    // The three exceptions are Huffman tables, a reserved code and arithmetic conditioning.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<JpegSegment> JpegMarkers::_stop(std::size_t image_end) {
    stopped_ = true;
    image_end_ = image_end;
    return std::nullopt;
}

std::optional<JpegSegment> JpegMarkers::next() {
    const std::span<const unsigned char> b = jpeg_;
    const std::size_t n = b.size();
    if (stopped_) return std::nullopt;
    if (!started_) {
        started_ = true;
        if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return _stop();
        pos_ = 2;
    }
    if (in_scan_) {
        // Inside entropy-coded data a marker is 0xFF followed by anything but a stuffed zero,
        // a fill byte or a restart marker.
        while (true) {
            const void* hit = pos_ < n ? std::memchr(b.data() + pos_, 0xFF, n - pos_) : nullptr;
            if (!hit) return _stop();
            const auto i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - b.data());
            if (i + 1 >= n) return _stop();
            const unsigned char m = b[i + 1];
            // Advances one byte, not two, so that in FF FF D9 the second FF is still found as the
            // start of the marker.
            pos_ = i + 1;
            if (m != 0x00 && m != 0xFF && !_standalone(m)) {
                pos_ = i;
                break;
            }
        }
        in_scan_ = false;
    }
    if (pos_ + 1 >= n || b[pos_] != 0xFF) return _stop();
    while (pos_ + 1 < n && b[pos_ + 1] == 0xFF) ++pos_;
    if (pos_ + 1 >= n) return _stop();
    const unsigned char m = b[pos_ + 1];
    const std::size_t at = pos_;
    if (m == JPEG_EOI) return _stop(at + 2);
    if (_standalone(m)) {
        pos_ += 2;
        return JpegSegment{m, at, 2};
    }
    if (m == 0x00 || m == 0xD8 || at + 3 >= n) return _stop();
    // The length counts its own two bytes: 16 means 14 data bytes, a segment size of 18 and the
    // next marker at + 18.
    const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
    if (length < 2 || at + 2 + length > n) return _stop();
    pos_ = at + 2 + length;
    in_scan_ = m == JPEG_SOS;
    return JpegSegment{m, at, length + 2};
}

}  // namespace tessavel
