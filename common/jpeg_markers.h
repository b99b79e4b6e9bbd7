#pragma once
// The one walk over the marker segments of a JPEG stream, shared by the reader of image sizes
// and the text layer stored inside rendered pages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessavel {

inline constexpr unsigned char JPEG_SOS = 0xDA;
inline constexpr unsigned char JPEG_EOI = 0xD9;

/// A marker with its segment, as it stands in the stream.
struct JpegSegment {
    unsigned char marker = 0;
    std::size_t offset = 0;  ///< of the 0xFF that starts it
    std::size_t size = 0;    ///< marker and length field included; 2 for a marker without a segment
    /// The bytes after the length field.
    std::span<const unsigned char> data(std::span<const unsigned char> jpeg) const {
        return size > 4 ? jpeg.subspan(offset + 4, size - 4) : std::span<const unsigned char>{};
    }
    /// Big-endian 16-bit value at `at` bytes into the segment's data.
    std::uint32_t u16(std::span<const unsigned char> jpeg, std::size_t at) const;
};

/// Start-of-frame markers, the ones whose segment holds the image's height and width.
bool is_jpeg_frame_header(unsigned char marker);

/// Walks a JPEG stream from its SOI marker, segment by segment; the entropy-coded data after
/// each scan header is stepped over, stuffed zeros, fill bytes and restart markers included.
class JpegMarkers {
public:
    explicit JpegMarkers(std::span<const unsigned char> jpeg) : jpeg_(jpeg) {}

    /// The next marker after SOI in stream order; std::nullopt once EOI is reached or the stream
    /// is cut short or malformed (no SOI, a segment running past the end, a marker where none
    /// may stand), and on every call after that.
    std::optional<JpegSegment> next();

    /// Just past EOI once next() has reached it; 0 while it has not.
    std::size_t image_end() const { return image_end_; }

private:
    std::optional<JpegSegment> _stop(std::size_t image_end = 0);

    std::span<const unsigned char> jpeg_;
    std::size_t pos_ = 0;
    bool started_ = false;
    bool in_scan_ = false;
    bool stopped_ = false;
    std::size_t image_end_ = 0;
};

}  // namespace tessavel
