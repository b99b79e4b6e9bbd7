/*
 * Splits a protobuf message into a flat list of fields and writes such a list back. Parsing goes
 * one level deep: a nested message stays as raw bytes in its field, so changing one means parsing
 * that payload, serializing it again and putting it back in its parent. Reader does the bounds
 * checks for both parse and the packed lists in varints, and malformed input ends in an OcrError.
 * Payloads are copied into the fields, which therefore outlive the buffer they came from.
 */
#include "ocr/proto_wire.h"

#include <bit>
#include <cstring>

#include "common/error.h"

namespace tessavel::ocr::proto {

namespace {

// A forward-only cursor over bytes it does not own: the buffer must outlive the reader and the
// views that take returns. pos_ never passes the end, which the subtraction in take relies on.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool done() const { return pos_ == data_.size(); }

    // Seven bits come per byte, lowest group first, and a set top bit means more follow. The bytes
    // AC 02 give 0x2C + (2 << 7) = 300. In a tenth byte the shift is 63, so just its lowest bit
    // counts.
    std::uint64_t varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = static_cast<std::uint8_t>(take(1).front());
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
        throw OcrError("模型文件格式错误", "varint longer than 10 bytes");
    }

    // Assembles the bytes lowest first by shifting, so the result does not depend on the machine's
    // byte order.
    std::uint64_t fixed(std::size_t size) {
        std::uint64_t value = 0;
        const std::string_view bytes = take(size);
        for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
        return value;
    }

    std::string_view take(std::uint64_t size) {
        // Compares with what is left instead of adding to pos_, because a huge length read from
        // the data could wrap the sum around and pass the check.
        if (size > data_.size() - pos_) throw OcrError("模型文件格式错误", "field runs past the end of its message");
        const std::string_view part = data_.substr(pos_, size);
        pos_ += size;
        return part;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// The inverse of Reader::varint: 300 is written as AC 02. Zero still yields one byte, as the last
// push lies outside the loop.
void _put_varint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void _put_fixed(std::string& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

Message parse(std::string_view data) {
    Message message;
    Reader in(data);
    while (!in.done()) {
        // The low three bits hold the wire type and the rest the field number: key 0x12 is field 2
        // with type 2, bytes.
        const std::uint64_t key = in.varint();
        Field field;
        // Checked while still 64 bits wide, since narrowing first could turn an oversized number
        // into a valid one. The upper bound is the format's largest field number, 2^29 - 1.
        if ((key >> 3) == 0 || (key >> 3) > 0x1fffffff) throw OcrError("模型文件格式错误", "bad field number");
        field.number = static_cast<std::uint32_t>(key >> 3);
        switch (key & 7) {
            case 0:
                field.wire = WireType::varint;
                field.value = in.varint();
                break;
            case 1:
                field.wire = WireType::fixed64;
                field.value = in.fixed(8);
                break;
            case 2:
                field.wire = WireType::bytes;
                field.bytes = std::string(in.take(in.varint()));
                break;
            case 5:
                field.wire = WireType::fixed32;
                field.value = in.fixed(4);
                break;
            // Types 3 and 4 (groups) and the undefined 6 and 7 end up here; their length is not
            // known, so they cannot be skipped.
            default:
                throw OcrError("模型文件格式错误", "unsupported wire type " + std::to_string(key & 7));
        }
        message.push_back(std::move(field));
    }
    return message;
}

std::string serialize(const Message& message) {
    std::string out;
    for (const Field& field : message) {
        _put_varint(out, (static_cast<std::uint64_t>(field.number) << 3) | static_cast<std::uint64_t>(field.wire));
        switch (field.wire) {
            case WireType::varint: _put_varint(out, field.value); break;
            case WireType::fixed64: _put_fixed(out, field.value, 8); break;
            case WireType::fixed32: _put_fixed(out, field.value, 4); break;
            case WireType::bytes:
                // The length is taken from the payload as it is now, so an edited field needs no
                // length upkeep.
                _put_varint(out, field.bytes.size());
                out += field.bytes;
                break;
        }
    }
    return out;
}

Field varint_field(std::uint32_t number, std::uint64_t value) {
    return Field{number, WireType::varint, value, {}};
}

Field bytes_field(std::uint32_t number, std::string payload) {
    return Field{number, WireType::bytes, 0, std::move(payload)};
}

// Stores the float's bit pattern, not its numeric value: 1.0f becomes 0x3f800000. field_float
// reverses this.
Field float_field(std::uint32_t number, float value) {
    return Field{number, WireType::fixed32, std::bit_cast<std::uint32_t>(value), {}};
}

// The wire type is not checked, so the caller must pass a fixed32 field; the upper half of value
// is discarded.
float field_float(const Field& field) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(field.value));
}

std::vector<std::string> strings(const Message& message, std::uint32_t number) {
    std::vector<std::string> out;
    for (const Field& f : message) {
        if (f.number == number && f.wire == WireType::bytes) out.push_back(f.bytes);
    }
    return out;
}

std::vector<std::int64_t> varints(const Message& message, std::uint32_t number) {
    std::vector<std::int64_t> out;
    for (const Field& f : message) {
        if (f.number != number) continue;
        if (f.wire == WireType::varint) {
            // The cast restores negative numbers, which travel as 64-bit two's complement: all 64
            // bits set gives -1.
            out.push_back(static_cast<std::int64_t>(f.value));
        } else if (f.wire == WireType::bytes) {
            // A packed list is varints back to back with no keys: the payload 03 AC 02 yields 3
            // and 300. An empty payload adds nothing, and one cut off mid-number throws.
            Reader packed(f.bytes);
            while (!packed.done()) out.push_back(static_cast<std::int64_t>(packed.varint()));
        }
    }
    return out;
}

}  // namespace tessavel::ocr::proto
