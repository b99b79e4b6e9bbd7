// The wire codec the model rewrites read and write models with.

#include "ocr/proto_wire.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace tessavel::ocr::proto {
namespace {

// Covers each wire type the codec is used with here, plus the edges of its ranges. Zero fits in
// one varint byte, 300 needs two and ~0 needs ten. 536870911 is 2^29 - 1, the highest field number
// the format allows. Field 6 comes twice, the second time empty, so repeats, their order and empty
// payloads must all be kept.
TEST(ProtoWire, EveryWireTypeSurvivesARoundTrip) {
    Message nested{varint_field(1, 7), bytes_field(2, "名称")};
    Message message{varint_field(1, 0),
                    varint_field(2, 300),
                    varint_field(3, ~0ULL),
                    Field{4, WireType::fixed64, 0x0102030405060708ULL, {}},
                    float_field(5, -1.5f),
                    bytes_field(6, serialize(nested)),
                    bytes_field(6, ""),
                    varint_field(536870911, 1)};
    const std::string bytes = serialize(message);
    const Message back = parse(bytes);
    ASSERT_EQ(back.size(), message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        EXPECT_EQ(back[i].number, message[i].number) << i;
        EXPECT_EQ(back[i].wire, message[i].wire) << i;
        EXPECT_EQ(back[i].value, message[i].value) << i;
        EXPECT_EQ(back[i].bytes, message[i].bytes) << i;
    }
    EXPECT_EQ(serialize(back), bytes);
    EXPECT_EQ(field_float(back[4]), -1.5f);
    // A nested message is just bytes until it is parsed again, so index 5, the first field 6, goes
    // through parse once more.
    EXPECT_EQ(strings(parse(back[5].bytes), 2), std::vector<std::string>{"名称"});
}

TEST(ProtoWire, KnownEncodings) {
    // The examples of the format's own documentation: 150 in field 1, "testing" in field 2.
    EXPECT_EQ(serialize({varint_field(1, 150)}), std::string("\x08\x96\x01", 3));
    // The tag 0x12 is field 2 shifted left by three, plus wire type 2; the length 7 follows.
    EXPECT_EQ(serialize({bytes_field(2, "testing")}), std::string("\x12\x07testing", 9));
}

TEST(ProtoWire, VarintsPackedOrNot) {
    // Field 4 packed: 3, 270, 86942.
    const Message packed = parse(std::string("\x22\x06\x03\x8e\x02\x9e\xa7\x05", 8));
    // Tag 0x22 is field 4 with wire type 2, and six payload bytes follow. 8e 02 gives 14 + 2 * 128
    // = 270.
    EXPECT_EQ(varints(packed, 4), (std::vector<std::int64_t>{3, 270, 86942}));
    const Message loose{varint_field(4, 3), varint_field(5, 9), varint_field(4, 270)};
    // Field 5 stands between the two field 4 entries and must not end or join the list.
    EXPECT_EQ(varints(loose, 4), (std::vector<std::int64_t>{3, 270}));
    // Negative int64 values take all ten bytes.
    EXPECT_EQ(varints(parse(serialize({varint_field(1, static_cast<std::uint64_t>(-2))})), 1),
              std::vector<std::int64_t>{-2});
    // A packed list that ends inside a varint.
    EXPECT_THROW(varints(parse(std::string("\x22\x01\x80", 3)), 4), OcrError);
}

// One refused input; the name becomes the test's suffix. The bytes are built with an explicit
// length because a zero byte would end a plain literal early.
struct Malformed {
    const char* name;
    std::string bytes;
};

class ProtoWireRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(ProtoWireRefuses, WithOcrError) {
    EXPECT_THROW(parse(GetParam().bytes), OcrError);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ProtoWireRefuses,
    ::testing::Values(Malformed{"truncated_varint", std::string("\x08\x96", 2)},
                      Malformed{"length_past_end", std::string("\x12\x07test", 6)},
                      Malformed{"truncated_fixed32", std::string("\x0d\x01\x02", 3)},
                      Malformed{"group_start", std::string("\x0b", 1)},
                      Malformed{"field_number_zero", std::string("\x00\x01", 2)},
                      Malformed{"varint_of_eleven_bytes", std::string("\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr::proto
