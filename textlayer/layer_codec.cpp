/*
 * Turns a text layer into a flat byte string and back. Encoding writes eight 32-bit fields and
 * then the boxes one after another; decoding reads the same sequence through a bounds-checked
 * cursor and returns nothing as soon as a read or limit fails. The bytes carry no version of their
 * own, so the field order in the two functions must stay identical.
 */
#include "textlayer/layer_codec.h"

#include <bit>
#include <cstring>
#include <string>

namespace tessavel::textlayer {

namespace {

// Far above any real page; a count beyond it means the bytes are not ours.
constexpr std::uint32_t MAX_BOXES = 100000;
// Applies per box and is checked on reading, before the text is copied.
constexpr std::uint32_t MAX_TEXT_BYTES = 65536;

void _put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// Narrows to single precision, so a coordinate such as 0.1 comes back slightly changed. The bit
// pattern goes through _put_u32 and so is little-endian too: 1.0 becomes 00 00 80 3F.
void _put_f32(std::vector<unsigned char>& out, double v) {
    _put_u32(out, std::bit_cast<std::uint32_t>(static_cast<float>(v)));
}

// A cursor over bytes it does not own, which must outlive it. Each read checks the remaining
// length first and returns false without advancing if too little is left; pos_ therefore never
// passes the end.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    bool u8(std::uint32_t& v) {
        if (pos_ + 1 > bytes_.size()) return false;
        v = bytes_[pos_++];
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (pos_ + 4 > bytes_.size()) return false;
        v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | bytes_[pos_ + k];
        pos_ += 4;
        return true;
    }
    bool f32(double& v) {
        std::uint32_t bits = 0;
        if (!u32(bits)) return false;
        const float f = std::bit_cast<float>(bits);
        // f == f is false only for NaN; the range test also turns away both infinities.
        if (!(f == f) || f > 1e7f || f < -1e7f) return false;
        v = f;
        return true;
    }
    bool text(std::string& s, std::uint32_t length) {
        // Compares with what remains instead of adding to pos_, so a huge length cannot wrap
        // around. The subtraction cannot go below zero because pos_ stays within the size.
        if (length > bytes_.size() - pos_) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }
    bool at_end() const { return pos_ == bytes_.size(); }

private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

// A box without points is refused. On failure the box may be partly filled, which is harmless
// because decode_layer then discards the whole result.
bool _read_box(Reader& in, ocr::Detection& box) {
    std::uint32_t points = 0;
    if (!in.u8(points) || points == 0) return false;
    box.box.resize(points);
    for (auto& p : box.box) {
        if (!in.f32(p.x) || !in.f32(p.y)) return false;
    }
    std::uint32_t length = 0;
    return in.u32(length) && length <= MAX_TEXT_BYTES && in.text(box.text, length) && in.f32(box.score);
}

}  // namespace

std::vector<unsigned char> encode_layer(const TextLayer& layer, std::uint32_t image_checksum) {
    std::vector<unsigned char> out;
    // Eight fields, 32 bytes, so even a layer without boxes encodes to something.
    for (std::uint32_t v :
         {layer.width, layer.height, image_checksum, layer.report.invisible_chars, layer.report.tilted_chars,
          layer.report.sideways_chars, layer.report.uninked_chars, static_cast<std::uint32_t>(layer.boxes.size())}) {
        _put_u32(out, v);
    }
    for (const auto& box : layer.boxes) {
        out.push_back(static_cast<unsigned char>(box.box.size()));
        for (const auto& p : box.box) {
            _put_f32(out, p.x);
            _put_f32(out, p.y);
        }
        _put_u32(out, static_cast<std::uint32_t>(box.text.size()));
        out.insert(out.end(), box.text.begin(), box.text.end());
        _put_f32(out, box.score);
    }
    return out;
}

std::optional<EncodedLayer> decode_layer(std::span<const unsigned char> bytes) {
    Reader in(bytes);
    EncodedLayer result;
    auto& layer = result.layer;
    auto& report = layer.report;
    std::uint32_t count = 0;
    for (std::uint32_t* field : {&layer.width, &layer.height, &result.image_checksum, &report.invisible_chars,
                                 &report.tilted_chars, &report.sideways_chars, &report.uninked_chars, &count}) {
        if (!in.u32(*field)) return std::nullopt;
    }
    // Must come before resize, or a garbage count could demand a huge allocation.
    if (count > MAX_BOXES) return std::nullopt;
    layer.boxes.resize(count);
    for (auto& box : layer.boxes) {
        if (!_read_box(in, box)) return std::nullopt;
    }
    // Leftover bytes mean the count and the content disagree, so the layer is refused even though
    // each box was readable.
    if (!in.at_end()) return std::nullopt;
    return result;
}

}  // namespace tessavel::textlayer
