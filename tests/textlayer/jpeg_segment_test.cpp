/*
 * Checks that a text layer embedded in a JPEG's APP15 segments comes back whole, and is refused
 * once the file no longer matches it. A test encodes a small picture, embeds a made-up layer and
 * reads it back; the rejection cases spoil such a file in different ways and expect no layer. The
 * helpers that walk the segments follow their length fields, which works up to the start of the
 * compressed image data.
 */
#include "textlayer/jpeg_segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "common/error.h"
#include "tests/support/jpeg_fixture.h"

namespace tessavel::textlayer {
namespace {

using testing::Bytes;

constexpr int W = 320;
constexpr int H = 200;

// `text_length` is a minimum in bytes, filled up with a character of three bytes: "发票号码0" has 13,
// so the default 6 adds nothing, and 90 gives 91. 2500 boxes of at least 90 bytes hold 225,000
// bytes of text, more than three segments of at most 65,533 bytes can carry as they stand.
TextLayer _layer(int boxes = 3, std::size_t text_length = 6) {
    TextLayer layer;
    layer.width = W;
    layer.height = H;
    layer.report = {1, 2, 3, 0};
    for (int i = 0; i < boxes; ++i) {
        const double y = 10.5 + i;
        std::string text = "发票号码" + std::to_string(i);
        while (text.size() < text_length) text += "额";
        layer.boxes.push_back({{{12.25, y}, {200, y}, {200, y + 20}, {12.25, y + 20}}, text, 1.0});
    }
    return layer;
}

// Coordinates are compared as floats, so storing them in single precision is allowed. The ASSERTs
// guard the indexing; they leave this helper, not the calling test.
void _expect_same(const TextLayer& a, const TextLayer& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.report, b.report);
    ASSERT_EQ(a.boxes.size(), b.boxes.size());
    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        EXPECT_EQ(a.boxes[i].text, b.boxes[i].text);
        ASSERT_EQ(a.boxes[i].box.size(), b.boxes[i].box.size());
        for (std::size_t k = 0; k < a.boxes[i].box.size(); ++k) {
            EXPECT_FLOAT_EQ(a.boxes[i].box[k].x, b.boxes[i].box[k].x);
            EXPECT_FLOAT_EQ(a.boxes[i].box[k].y, b.boxes[i].box[k].y);
        }
    }
}

// Starts behind the two-byte start marker and stops at the start of scan (0xDA), behind which lies
// compressed data. A length counts its own two bytes but not the marker: 0x0010 means 16, so the
// step is 18.
int _app15_count(const Bytes& jpeg) {
    int count = 0;
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
        count += jpeg[pos + 1] == 0xEF;
        pos += 2 + ((std::size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3]);
    }
    return count;
}

// Gives the offset of the first match, or the size of the file when there is none, so callers look
// for markers they expect to be present.
std::size_t _find(const Bytes& bytes, std::initializer_list<unsigned char> marker) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) -
                                    bytes.begin());
}

TEST(JpegSegment, RoundTripKeepsTheImageAndTheLayer) {
    const Bytes plain = testing::encode_test_jpeg(W, H);
    const TextLayer layer = _layer();
    const Bytes carrying = embed_text_layer(plain, layer);

    const auto read = read_text_layer(carrying);
    ASSERT_TRUE(read.has_value());
    _expect_same(layer, *read);
    EXPECT_EQ(_app15_count(carrying), 1);
    // The JFIF header stays first, so viewers still see a JFIF file.
    EXPECT_EQ(carrying[3], 0xE0);
    EXPECT_EQ(std::string(carrying.begin() + 6, carrying.begin() + 10), "JFIF");
    int w = 0, h = 0;
    EXPECT_EQ(testing::decode_jpeg(carrying, &w, &h), testing::decode_jpeg(plain));
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
}

TEST(JpegSegment, LargeLayerSpansSeveralSegmentsInAProgressiveFile) {
    const Bytes plain = testing::encode_test_jpeg(W, H, 80, true);
    const TextLayer layer = _layer(2500, 90);
    const Bytes carrying = embed_text_layer(plain, layer);
    EXPECT_GE(_app15_count(carrying), 4);
    const auto read = read_text_layer(carrying);
    ASSERT_TRUE(read.has_value());
    _expect_same(layer, *read);
    EXPECT_TRUE(testing::decode_jpeg(carrying).has_value());
}

TEST(JpegSegment, EmbeddingAgainReplacesTheOldLayer) {
    // The old layer fills several segments and the new one needs one, so leftovers of the old
    // would show in the count.
    const Bytes once = embed_text_layer(testing::encode_test_jpeg(W, H), _layer(2500, 90));
    const TextLayer small = _layer(1);
    const Bytes twice = embed_text_layer(once, small);
    EXPECT_EQ(_app15_count(twice), 1);
    const auto read = read_text_layer(twice);
    ASSERT_TRUE(read.has_value());
    _expect_same(small, *read);
}

TEST(JpegSegment, NotAJpegCannotCarryALayer) {
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_THROW(embed_text_layer(png, _layer()), IoError);
    Bytes cut = testing::encode_test_jpeg(W, H);
    cut.resize(cut.size() / 2);
    EXPECT_THROW(embed_text_layer(cut, _layer()), IoError);
}

struct Rejected {
    const char* name;
    std::function<Bytes(const Bytes& carrying)> spoil;
};

class JpegSegmentRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(JpegSegmentRejects, TakesNoLayer) {
    const Bytes carrying = embed_text_layer(testing::encode_test_jpeg(W, H), _layer(2500, 90));
    // The unspoiled file must give its layer first; otherwise a refusal would prove nothing about
    // the change.
    ASSERT_TRUE(read_text_layer(carrying).has_value());
    EXPECT_FALSE(read_text_layer(GetParam().spoil(carrying)).has_value());
}

Bytes _with_exif(const Bytes& jpeg) {
    // An Exif block with only its signature and a little-endian TIFF header.
    const Bytes exif = {0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0};
    Bytes out = jpeg;
    // Goes in right behind the start marker, ahead of the JFIF header. The image data does not
    // change, yet the layer must be refused.
    out.insert(out.begin() + 2, exif.begin(), exif.end());
    return out;
}

// The loop relies on a whole JPEG, as it ends at the start of scan and nowhere else. Without an
// APP15 segment `last_size` stays 0 and nothing is removed.
Bytes _drop_last_app15(const Bytes& jpeg) {
    std::size_t pos = 2, last = 0, last_size = 0;
    while (jpeg[pos + 1] != 0xDA) {
        const std::size_t size = 2 + ((std::size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3]);
        if (jpeg[pos + 1] == 0xEF) {
            last = pos;
            last_size = size;
        }
        pos += size;
    }
    Bytes out = jpeg;
    out.erase(out.begin() + last, out.begin() + last + last_size);
    return out;
}

const Rejected REJECTED[] = {
    {"ReencodedImageData", [](const Bytes& c) { return testing::transplant_app15(c, testing::reencode_jpeg(c, 75)); }},
    {"ChangedEntropyByte",
     [](const Bytes& c) {
         Bytes out = c;
         const std::size_t sos = _find(out, {0xFF, 0xDA});
         // This offset lies behind the scan header, in the compressed data. The new byte differs
         // from the old in either case and is not 0xFF, which could start a marker.
         out[sos + 40] = static_cast<unsigned char>(out[sos + 40] == 0x11 ? 0x12 : 0x11);
         return out;
     }},
    {"ChangedQuantisationTable",
     [](const Bytes& c) {
         Bytes out = c;
         const std::size_t dqt = _find(out, {0xFF, 0xDB});
         // The entries of the first table begin 5 bytes from the start of the marker, so this
         // changes one entry and leaves the compressed data alone.
         out[dqt + 10] ^= 0x01;
         return out;
     }},
    {"ChangedSegmentPayload",
     [](const Bytes& c) {
         Bytes out = c;
         out[_find(out, {0xFF, 0xEF}) + 60] ^= 0x20;
         return out;
     }},
    {"TruncatedSegment",
     [](const Bytes& c) {
         // The segment claims fewer bytes than were written: its payload ends early.
         Bytes out = c;
         const std::size_t app = _find(out, {0xFF, 0xEF});
         const std::size_t length = (std::size_t{out[app + 2]} << 8) | out[app + 3];
         // The last 100 bytes of the segment are cut out and its length lowered to match, e.g.
         // from 65535 to 65435, so the segments behind it can still be walked.
         out.erase(out.begin() + app + 2 + length - 100, out.begin() + app + 2 + length);
         out[app + 2] = static_cast<unsigned char>((length - 100) >> 8);
         out[app + 3] = static_cast<unsigned char>(length - 100);
         return out;
     }},
    {"MissingLastSegment", _drop_last_app15},
    {"TruncatedFile", [](const Bytes& c) { return Bytes(c.begin(), c.end() - 300); }},
    {"UnknownVersion",
     [](const Bytes& c) {
         Bytes out = c;
         // Skips the marker and length (4 bytes) and the 8 payload bytes ahead of the version.
         out[_find(out, {0xFF, 0xEF}) + 4 + 8] = 2;
         return out;
     }},
    {"ExifAdded", _with_exif},
    {"OtherSizeInFrame",
     [](const Bytes& c) {
         // Re-embedded with the right checksum but a width that is not the frame's.
         TextLayer wrong = _layer();
         wrong.width = W + 1;
         return embed_text_layer(c, wrong);
     }},
    {"OtherHeightInFrame",
     [](const Bytes& c) {
         TextLayer wrong = _layer();
         wrong.height = H - 1;
         return embed_text_layer(c, wrong);
     }},
    {"PhotoWithoutSegment", [](const Bytes&) { return testing::encode_test_jpeg(W, H); }},
};

INSTANTIATE_TEST_SUITE_P(Spoiled, JpegSegmentRejects, ::testing::ValuesIn(REJECTED),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::textlayer
