/*
 * Walks small hand-made JPEG streams with JpegMarkers and compares the markers found and the end
 * of the image. The streams are joined from short byte pieces, so a case can leave out, repeat or
 * damage one of them. Sound streams must end just after their EOI marker; cut or malformed ones
 * still give the markers before the damage, but 0 as the end. A last test reads the fields of a
 * frame segment.
 */
#include "common/jpeg_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessavel {
namespace {

using Bytes = std::vector<unsigned char>;

// The left side is taken by value, so a chain of pluses grows a copy and leaves the shared
// constants alone.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes SOI = {0xFF, 0xD8};
const Bytes EOI = {0xFF, 0xD9};
// The length 00 04 counts its own two bytes and the two bytes of content after it.
const Bytes TABLE = {0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02};
// Baseline frame of 32 x 16 pixels, one component.
const Bytes FRAME = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x20, 0x01, 0x01, 0x11, 0x00};
const Bytes SCAN = {0xFF, 0xDA, 0x00, 0x03, 0x01};
// Entropy-coded bytes with a stuffed zero and a restart marker in them.
const Bytes DATA = {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0x78};
const Bytes HUFFMAN = {0xFF, 0xC4, 0x00, 0x03, 0x00};

struct WalkCase {
    std::string name;
    Bytes jpeg;
    std::vector<unsigned char> markers;  ///< every marker next() gives, in order
    // Offset just after EOI, or 0 when the walk breaks off before reaching it.
    std::size_t image_end;
};

class JpegWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(JpegWalk, GivesTheMarkersAndTheImageEnd) {
    const WalkCase& c = GetParam();
    JpegMarkers walk(c.jpeg);
    std::vector<unsigned char> seen;
    while (const auto segment = walk.next()) {
        // The offset must name the 0xFF directly before the marker code. With fill bytes, as in FF
        // FF FF DB after SOI, that is offset 4 and not 2.
        EXPECT_EQ(c.jpeg[segment->offset], 0xFF);
        EXPECT_EQ(c.jpeg[segment->offset + 1], segment->marker);
        seen.push_back(segment->marker);
    }
    EXPECT_EQ(seen, c.markers);
    EXPECT_EQ(walk.image_end(), c.image_end);
    // Once the walk is over, whether by EOI or by damage, a further call still gives nothing.
    EXPECT_FALSE(walk.next());
}

// Has to stay below the pieces: namespace-scope objects of one source file are initialised in the
// order they are defined.
const Bytes BASELINE = SOI + TABLE + FRAME + SCAN + DATA + EOI;

// A restart marker has no length field. Inside DATA the walk passes over FF D3 unreported, while
// FF D0 outside a scan is given as a marker and the image ends at 2 + 2 + 2 = 6. In the case
// running past the end, the length claims nine bytes where three remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegWalk,
    ::testing::Values(
        WalkCase{"baseline", BASELINE, {0xDB, 0xC0, 0xDA}, BASELINE.size()},
        WalkCase{"trailer_after_eoi_is_not_image", BASELINE + Bytes{0x00, 0xFF, 0xD9}, {0xDB, 0xC0, 0xDA},
                 BASELINE.size()},
        WalkCase{"progressive_scans_with_tables_between",
                 SOI + FRAME + SCAN + DATA + HUFFMAN + SCAN + DATA + EOI, {0xC0, 0xDA, 0xC4, 0xDA},
                 (SOI + FRAME + SCAN + DATA + HUFFMAN + SCAN + DATA + EOI).size()},
        WalkCase{"fill_bytes_before_a_marker", SOI + Bytes{0xFF, 0xFF} + TABLE + EOI, {0xDB},
                 (SOI + Bytes{0xFF, 0xFF} + TABLE + EOI).size()},
        WalkCase{"fill_bytes_after_the_compressed_data", SOI + FRAME + SCAN + DATA + Bytes{0xFF, 0xFF} + EOI,
                 {0xC0, 0xDA}, (SOI + FRAME + SCAN + DATA + Bytes{0xFF, 0xFF} + EOI).size()},
        WalkCase{"restart_marker_outside_a_scan", SOI + Bytes{0xFF, 0xD0} + EOI, {0xD0}, 6},
        WalkCase{"cut_in_the_compressed_data", SOI + FRAME + SCAN + DATA, {0xC0, 0xDA}, 0},
        WalkCase{"cut_after_a_lone_ff", SOI + FRAME + SCAN + Bytes{0x12, 0xFF}, {0xC0, 0xDA}, 0},
        WalkCase{"segment_running_past_the_end", SOI + Bytes{0xFF, 0xDB, 0x00, 0x09, 0x01}, {}, 0},
        WalkCase{"length_below_two", SOI + Bytes{0xFF, 0xDB, 0x00, 0x01} + EOI, {}, 0},
        WalkCase{"no_marker_where_one_must_stand", SOI + TABLE + Bytes{0x00} + EOI, {0xDB}, 0},
        WalkCase{"second_soi", SOI + TABLE + SOI + EOI, {0xDB}, 0},
        WalkCase{"no_soi", TABLE + EOI, {}, 0},
        WalkCase{"empty", {}, {}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(JpegWalk, FrameHeaderMarkersAndSegmentFields) {
    for (unsigned char m : {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xCF}) EXPECT_TRUE(is_jpeg_frame_header(m)) << int{m};
    // C4, C8 and CC lie in the same range as the frame headers but do not start a frame.
    for (unsigned char m : {0xC4, 0xC8, 0xCC, 0xDA, 0xDB, 0xE0}) EXPECT_FALSE(is_jpeg_frame_header(m)) << int{m};
    JpegMarkers walk(BASELINE);
    // Steps over the table, which leaves the frame as the next segment.
    walk.next();
    const auto frame = walk.next();
    ASSERT_TRUE(frame);
    // The length 00 0B is 11, less its own two bytes. Content offset 0 is the sample precision, so
    // the height is read at 1 and the width at 3.
    EXPECT_EQ(frame->data(BASELINE).size(), 9u);
    EXPECT_EQ(frame->u16(BASELINE, 1), 16u);
    EXPECT_EQ(frame->u16(BASELINE, 3), 32u);
}

}  // namespace
}  // namespace tessavel
