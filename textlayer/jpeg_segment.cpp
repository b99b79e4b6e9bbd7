/*
 * Stores an encoded text layer in a JPEG's application segments and takes it out again only if it
 * still belongs to that image. Writing parses the stream, checksums the image data, encodes the
 * layer with that checksum, appends a CRC and cuts the result into numbered segments. Reading goes
 * the other way and gives up at the first mismatch, leaving the walk through the compressed scans
 * until the cheaper tests have passed. Both directions share the header parser and the image
 * checksum, so a change to either affects layers already stored.
 */
#include "textlayer/jpeg_segment.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "common/error.h"
#include "common/jpeg_markers.h"
#include "textlayer/layer_codec.h"

namespace tessavel::textlayer {

namespace {

constexpr unsigned char APP0 = 0xE0;
constexpr unsigned char APP1 = 0xE1;
constexpr unsigned char APP15 = 0xEF;
constexpr unsigned char COM = 0xFE;
// The length is given explicitly because the signature includes its final zero byte, which a
// length taken from the literal would drop.
constexpr std::string_view SIGNATURE{"TSVLTXT\0", 8};
constexpr unsigned char VERSION = 1;
constexpr std::size_t HEADER_SIZE = SIGNATURE.size() + 3;  // version, sequence, count
constexpr std::size_t MAX_SEGMENT_DATA = 65535 - 2;        // the length field counts itself
// 65533 - 11 = 65522 payload bytes fit in one segment. The count is a single byte, hence the limit
// of 255 segments.
constexpr std::size_t MAX_PIECE = MAX_SEGMENT_DATA - HEADER_SIZE;
constexpr std::size_t MAX_SEGMENTS = 255;

struct Layout {
    std::vector<JpegSegment> header;  ///< everything between SOI and the first SOS
    std::size_t scan_begin = 0;       ///< offset of the first SOS marker
    std::size_t image_end = 0;        ///< just past EOI
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size is compared first, so memcmp never reads past a short segment.
bool _starts_with(std::span<const unsigned char> data, std::string_view prefix) {
    return data.size() >= prefix.size() && std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

bool _is_ours(std::span<const unsigned char> jpeg, const JpegSegment& s) {
    return s.marker == APP15 && _starts_with(s.data(jpeg), SIGNATURE);
}

// The segments before the first scan, read from `markers` up to and including the first SOS.
std::optional<Layout> _parse_header(JpegMarkers& markers, std::span<const unsigned char> b) {
    Layout layout;
    bool have_frame = false;
    while (const auto s = markers.next()) {
        if (s->marker == JPEG_SOS) {
            layout.scan_begin = s->offset;
            if (!have_frame) return std::nullopt;
            return layout;
        }
        if (is_jpeg_frame_header(s->marker)) {
            // Six bytes hold the precision, height, width and component count; height starts at
            // offset 1, after the precision byte.
            if (s->data(b).size() < 6) return std::nullopt;
            layout.height = s->u16(b, 1);
            layout.width = s->u16(b, 3);
            have_frame = true;
        }
        layout.header.push_back(*s);
    }
    return std::nullopt;
}

// Reads the rest of the stream, all of its compressed data, to find EOI.
bool _find_end(JpegMarkers& markers, Layout& layout) {
    // Continues from where _parse_header stopped, so it must be given the same JpegMarkers object.
    // An image_end of 0 means no EOI was reached.
    while (markers.next()) {
    }
    layout.image_end = markers.image_end();
    return layout.image_end != 0;
}

std::optional<Layout> _parse(std::span<const unsigned char> b) {
    JpegMarkers markers(b);
    auto layout = _parse_header(markers, b);
    if (!layout || !_find_end(markers, *layout)) return std::nullopt;
    return layout;
}

std::uint32_t _crc(std::uint32_t crc, std::span<const unsigned char> bytes) {
    // zlib takes the length as uInt; a JPEG piece stays far below its range.
    return static_cast<std::uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::uint32_t _image_checksum(std::span<const unsigned char> b, const Layout& layout) {
    std::uint32_t crc = _crc(0, {});
    for (const auto& s : layout.header) {
        // Metadata is skipped so that adding or replacing our own APP15 segments leaves the
        // checksum as it was; otherwise a layer would invalidate itself when embedded.
        const bool metadata = (s.marker >= APP0 && s.marker <= APP15) || s.marker == COM;
        if (!metadata) crc = _crc(crc, b.subspan(s.offset, s.size));
    }
    return _crc(crc, b.subspan(layout.scan_begin, layout.image_end - layout.scan_begin));
}

void _append_segment(std::vector<unsigned char>& out, unsigned char sequence, unsigned char count,
                     std::span<const unsigned char> piece) {
    // The length counts its own two bytes but not the marker: a 100-byte piece gives 2 + 11 + 100
    // = 113, written high byte first.
    const std::size_t length = 2 + HEADER_SIZE + piece.size();
    out.insert(out.end(), {0xFF, APP15, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
    out.insert(out.end(), SIGNATURE.begin(), SIGNATURE.end());
    out.insert(out.end(), {VERSION, sequence, count});
    out.insert(out.end(), piece.begin(), piece.end());
}

// The payload pieces of our segments in sequence order, or nothing unless they form one
// complete, consistent set.
std::optional<std::vector<unsigned char>> _collect_payload(std::span<const unsigned char> b, const Layout& layout) {
    std::vector<std::span<const unsigned char>> pieces;
    std::size_t count = 0;
    for (const auto& s : layout.header) {
        if (!_is_ours(b, s)) continue;
        const auto data = s.data(b);
        if (data.size() < HEADER_SIZE) return std::nullopt;
        const unsigned char version = data[SIGNATURE.size()];
        const std::size_t sequence = data[SIGNATURE.size() + 1];
        const std::size_t total = data[SIGNATURE.size() + 2];
        if (version != VERSION || total == 0 || sequence >= total) return std::nullopt;
        // The first segment of ours fixes the total; later ones must agree with it. They may stand
        // in any order, since each piece goes to the slot its sequence number names.
        if (pieces.empty()) {
            count = total;
            pieces.resize(total);
        }
        // An empty slot means "not seen yet", so a filled one reveals a duplicate. This is also
        // why a segment with no payload is refused below.
        if (total != count || !pieces[sequence].empty()) return std::nullopt;
        pieces[sequence] = data.subspan(HEADER_SIZE);
        if (pieces[sequence].empty()) return std::nullopt;
    }
    if (pieces.empty()) return std::nullopt;
    std::vector<unsigned char> payload;
    for (const auto& piece : pieces) {
        // A slot still empty here is a missing segment.
        if (piece.empty()) return std::nullopt;
        payload.insert(payload.end(), piece.begin(), piece.end());
    }
    return payload;
}

bool _has_exif(std::span<const unsigned char> b, const Layout& layout) {
    return std::any_of(layout.header.begin(), layout.header.end(), [b](const JpegSegment& s) {
        return s.marker == APP1 && _starts_with(s.data(b), std::string_view{"Exif\0\0", 6});
    });
}

}  // namespace

std::vector<unsigned char> embed_text_layer(std::span<const unsigned char> jpeg, const TextLayer& layer) {
    const auto layout = _parse(jpeg);
    if (!layout) throw IoError("JPEG 数据不完整，无法写入文字层");
    auto payload = encode_layer(layer, _image_checksum(jpeg, *layout));
    const std::uint32_t crc = _crc(_crc(0, {}), payload);
    // Lowest byte first, matching the loop in read_text_layer that rebuilds the value from the
    // last byte down.
    for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<unsigned char>(crc >> shift));
    // Rounds up: 70000 bytes need 2 segments, the second holding 4478. The CRC has to be appended
    // before this, as it is cut up with the rest.
    const std::size_t count = (payload.size() + MAX_PIECE - 1) / MAX_PIECE;
    if (count > MAX_SEGMENTS) throw IoError("页面文字层过大，无法写入 JPEG");

    std::vector<unsigned char> out;
    out.reserve(jpeg.size() + payload.size() + count * (4 + HEADER_SIZE));
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
    auto next = layout->header.begin();
    // A leading APP0 keeps its place directly after SOI, where JFIF readers expect it; our
    // segments follow it.
    for (; next != layout->header.end() && next->marker == APP0; ++next) {
        out.insert(out.end(), jpeg.begin() + next->offset, jpeg.begin() + next->offset + next->size);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t begin = k * MAX_PIECE;
        const std::size_t size = std::min(MAX_PIECE, payload.size() - begin);
        _append_segment(out, static_cast<unsigned char>(k), static_cast<unsigned char>(count),
                        std::span<const unsigned char>(payload).subspan(begin, size));
    }
    for (; next != layout->header.end(); ++next) {
        // Drops the segments of an earlier layer, so the file never holds two sets, while other
        // metadata is copied in its order.
        if (_is_ours(jpeg, *next)) continue;
        out.insert(out.end(), jpeg.begin() + next->offset, jpeg.begin() + next->offset + next->size);
    }
    // Copies to the end of the input, so bytes after EOI survive even though the checksum does not
    // cover them.
    out.insert(out.end(), jpeg.begin() + layout->scan_begin, jpeg.end());
    return out;
}

std::optional<TextLayer> read_text_layer(std::span<const unsigned char> jpeg) {
    // Header first: a photo without our segment is turned away before its scans are read.
    JpegMarkers markers(jpeg);
    auto layout = _parse_header(markers, jpeg);
    // Tests only what the header shows, before a payload is assembled.
    if (!layout || _has_exif(jpeg, *layout)) return std::nullopt;
    const auto payload = _collect_payload(jpeg, *layout);
    if (!payload || payload->size() < 4) return std::nullopt;
    const auto body = std::span<const unsigned char>(*payload).first(payload->size() - 4);
    std::uint32_t stored_crc = 0;
    for (int k = 3; k >= 0; --k) stored_crc = (stored_crc << 8) | (*payload)[body.size() + k];
    if (stored_crc != _crc(_crc(0, {}), body)) return std::nullopt;
    auto decoded = decode_layer(body);
    // The order matters: _find_end fills in image_end, which _image_checksum needs, and both read
    // the whole image, so the size comparison comes first.
    if (!decoded || decoded->layer.width != layout->width || decoded->layer.height != layout->height ||
        !_find_end(markers, *layout) || decoded->image_checksum != _image_checksum(jpeg, *layout)) {
        return std::nullopt;
    }
    return std::move(decoded->layer);
}

}  // namespace tessavel::textlayer
