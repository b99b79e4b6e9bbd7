#pragma once
// Protocol Buffers' wire format, just enough to open a model file, change a few of its
// messages and write it back. Fields keep their order and encoding, so a message read and
// written unchanged gives the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::ocr::proto {

enum class WireType : std::uint8_t { varint = 0, fixed64 = 1, bytes = 2, fixed32 = 5 };

struct Field {
    std::uint32_t number = 0;
    WireType wire = WireType::varint;
    /// The payload of varint, fixed64 and fixed32 fields.
    std::uint64_t value = 0;
    /// The payload of length-delimited fields (strings, bytes, nested messages, packed lists).
    std::string bytes;
};

using Message = std::vector<Field>;

/// Throws OcrError when the bytes are not a well-formed message (groups included: no model
/// format of ours uses them).
Message parse(std::string_view data);
std::string serialize(const Message& message);

Field varint_field(std::uint32_t number, std::uint64_t value);
Field bytes_field(std::uint32_t number, std::string payload);
Field float_field(std::uint32_t number, float value);

float field_float(const Field& field);

/// The payloads of every length-delimited field `number`, in order.
std::vector<std::string> strings(const Message& message, std::uint32_t number);
/// The varints of field `number`, packed or not, in order.
std::vector<std::int64_t> varints(const Message& message, std::uint32_t number);

}  // namespace tessavel::ocr::proto
