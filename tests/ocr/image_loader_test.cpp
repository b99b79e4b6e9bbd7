/*
 * Checks the way from image bytes to a decoded page: what the header states, what decoding yields
 * or refuses, and what reading a file from disk lets through. Most inputs are made on the spot, by
 * encoding small pictures and then cutting, patching or wrapping their bytes, while the scans come
 * from files stored beside the tests. Refusals are checked by the text of the OcrError, since that
 * text must name the file or the reason. Files written to disk go to unique temporary paths and
 * are removed afterwards.
 */
#include "ocr/image_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <opencv2/imgcodecs.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/image_header.h"
#include "ocr/page_image.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

// Pixel limit for tests that are not about size limits; the 20000×20000 claimed in the bomb test
// is 400 million, four times over it.
constexpr long long LIMIT = 100'000'000;

// The extension picks OpenCV's codec with its default parameters; tests needing a progressive or
// lossless picture call cv::imencode themselves.
std::vector<std::uint8_t> _encode(const cv::Mat& image, const char* ext) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(ext, image, bytes);
    return bytes;
}

// The default sides differ, so a swap of width and height shows. cv::Mat takes rows first, hence
// height before width.
cv::Mat _sample(int width = 37, int height = 23) {
    cv::Mat m(height, width, CV_8UC3);
    cv::randu(m, 0, 255);
    return m;
}

// Turns a refusal into its message for searching. When nothing is thrown, the returned marker
// contains none of the expected phrases, so the check fails and can print it. An exception of
// another type passes through and fails the test.
std::string _message_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const OcrError& e) {
        return e.what();
    }
    return "<no error>";
}

struct HeaderCase {
    const char* name;
    const char* ext;
    ImageFormat format;
};

class ImageHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaders, StateTheEncodedSize) {
    const auto bytes = _encode(_sample(37, 23), GetParam().ext);
    const ImageHeader h = read_image_header(bytes);
    EXPECT_EQ(h.format, GetParam().format);
    // Asserted because both optionals are dereferenced next, which is undefined when they are
    // empty.
    ASSERT_TRUE(h.width && h.height);
    EXPECT_EQ(*h.width, 37);
    EXPECT_EQ(*h.height, 23);
    EXPECT_TRUE(h.complete);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageHeaders,
                         ::testing::Values(HeaderCase{"jpeg", ".jpg", ImageFormat::jpeg},
                                           HeaderCase{"png", ".png", ImageFormat::png},
                                           HeaderCase{"bmp", ".bmp", ImageFormat::bmp},
                                           HeaderCase{"tiff", ".tif", ImageFormat::tiff},
                                           HeaderCase{"webp", ".webp", ImageFormat::webp}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes come from a function so that encoding happens when the test runs, not while the cases
// are being registered.
struct JpegEndCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    bool complete;
};

class JpegEnds : public ::testing::TestWithParam<JpegEndCase> {};

TEST_P(JpegEnds, CompleteWhenTheMarkersReachTheImageEnd) {
    const ImageHeader h = read_image_header(GetParam().make());
    EXPECT_EQ(h.format, ImageFormat::jpeg);
    EXPECT_EQ(h.complete, GetParam().complete);
    // The size is checked only for complete streams; for the others nothing is demanded of width
    // and height.
    if (GetParam().complete) {
        EXPECT_EQ(h.width, std::optional<long long>(37));
        EXPECT_EQ(h.height, std::optional<long long>(23));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, JpegEnds,
    ::testing::Values(
        JpegEndCase{"baseline", [] { return _encode(_sample(37, 23), ".jpg"); }, true},
        JpegEndCase{"progressive",
                    [] {
                        std::vector<std::uint8_t> bytes;
                        // A progressive JPEG spreads the picture over several scans, so the search
                        // for its end has to carry on past the first one.
                        cv::imencode(".jpg", _sample(37, 23), bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
                        return bytes;
                    },
                    true},
        JpegEndCase{"bytes_after_the_end",
                    [] {
                        auto bytes = _encode(_sample(37, 23), ".jpg");
                        // Ends in a lone 0xFF, the first half of a marker, which must not undo the
                        // end already found.
                        bytes.insert(bytes.end(), {0x00, 0x12, 0xFF});
                        return bytes;
                    },
                    true},
        // A decoder refuses a second SOI, so nothing after it counts.
        JpegEndCase{"second_soi",
                    [] {
                        auto bytes = _encode(_sample(37, 23), ".jpg");
                        // Goes in right after the first SOI's two bytes, so the stream begins FF
                        // D8 FF D8.
                        bytes.insert(bytes.begin() + 2, {0xFF, 0xD8});
                        return bytes;
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeImage, GreyAndAlphaBecomeThreeChannelsOverWhite) {
    cv::Mat grey(10, 12, CV_8UC1, cv::Scalar(80));
    const cv::Mat from_grey = decode_image(_encode(grey, ".png"), "grey.png", LIMIT);
    ASSERT_EQ(from_grey.type(), CV_8UC3);
    EXPECT_EQ(from_grey.at<cv::Vec3b>(5, 5), cv::Vec3b(80, 80, 80));

    cv::Mat clear(10, 12, CV_8UC4, cv::Scalar(0, 0, 0, 0));  // black ink, fully transparent
    clear.at<cv::Vec4b>(2, 3) = cv::Vec4b(0, 0, 0, 255);
    // Over white, alpha 0 gives 255 and alpha 255 keeps the ink at 0. Dropping the alpha channel
    // instead would turn the whole picture black.
    const cv::Mat flat = decode_image(_encode(clear, ".png"), "alpha.png", LIMIT);
    ASSERT_EQ(flat.type(), CV_8UC3);
    EXPECT_EQ(flat.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    // The one opaque pixel must stay black, which shows the picture is blended and not just
    // painted white.
    EXPECT_EQ(flat.at<cv::Vec3b>(2, 3), cv::Vec3b(0, 0, 0));

    // Sixteen-bit samples are scaled down, not clipped or cut to a byte: 65535 / 257 = 255.
    cv::Mat deep(10, 12, CV_16UC1, cv::Scalar(65535));
    EXPECT_EQ(decode_image(_encode(deep, ".png"), "deep.png", LIMIT).at<cv::Vec3b>(1, 1), cv::Vec3b(255, 255, 255));
}

// A JPEG whose EXIF says "rotate 90° clockwise to display" (orientation 6).
std::vector<std::uint8_t> _with_exif_orientation_6(const std::vector<std::uint8_t>& jpeg) {
    // An APP1 segment whose length 0x22 is 34: 2 for the length itself, 6 for the Exif mark, 8 for
    // the TIFF header, 2 for the entry count, 12 for the entry and 4 for the next-IFD offset. "MM"
    // makes the numbers big-endian, and the entry is tag 0x0112, one SHORT, value 6.
    const std::uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                 'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,  // TIFF header, IFD at 8
                                 0x00, 0x01,                                    // one entry
                                 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00};
    // SOI must stay first, so the segment goes between its two bytes and the rest of the stream.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), std::begin(exif), std::end(exif));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(DecodeImage, HonoursExifOrientation) {
    cv::Mat wide(20, 60, CV_8UC3, cv::Scalar(255, 255, 255));
    wide(cv::Rect(0, 0, 10, 20)).setTo(cv::Scalar(0, 0, 0));  // dark left edge
    const cv::Mat shown = decode_image(_with_exif_orientation_6(_encode(wide, ".jpg")), "exif.jpg", LIMIT);
    // The 60 × 20 picture must come out 20 wide and 60 high.
    ASSERT_EQ(shown.size(), cv::Size(20, 60));
    // Row 2 was column 2, inside the dark strip, and row 57 was column 57, in the white. A turn
    // the other way would swap them. The bounds 60 and 200 leave room for JPEG loss.
    EXPECT_LT(shown.at<cv::Vec3b>(2, 10)[0], 60);  // the left edge is now on top
    EXPECT_GT(shown.at<cv::Vec3b>(57, 10)[0], 200);
}

TEST(DecodeImage, RefusesDecompressionBombFromHeader) {
    // A PNG header claiming 20000 × 20000 pixels, with no image data behind it.
    std::vector<std::uint8_t> png = _encode(cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), ".png");
    // 20000 is 0x4E20, big-endian as PNG stores it. After the 8-byte signature and the chunk's
    // length and name, the width lies at byte 16 and the height at 20.
    const std::uint8_t side[] = {0x00, 0x00, 0x4E, 0x20};
    std::copy(side, side + 4, png.begin() + 16);
    std::copy(side, side + 4, png.begin() + 20);
    const std::string message = _message_of([&] { decode_image(png, "bomb.png", LIMIT); });
    EXPECT_NE(message.find("bomb.png"), std::string::npos) << message;
    // The size in the message shows that the header's claim was the reason. The patched chunk no
    // longer matches its checksum, so an attempt to decode it would fail on other grounds.
    EXPECT_NE(message.find("20000×20000"), std::string::npos) << message;
}

TEST(DecodeImage, DamagedDataIsAnErrorNamingTheFile) {
    auto jpeg = _encode(_sample(200, 150), ".jpg");
    // Noise compresses badly, so the cut falls in the picture data: the headers survive and the
    // end marker is lost.
    jpeg.resize(jpeg.size() / 2);
    EXPECT_EQ(read_image_header(jpeg).complete, false);
    const std::string truncated = _message_of([&] { decode_image(jpeg, "cut.jpg", LIMIT); });
    EXPECT_NE(truncated.find("cut.jpg"), std::string::npos) << truncated;
    EXPECT_NE(truncated.find("截断"), std::string::npos) << truncated;

    // The name says .png but the bytes are text; the format has to be judged by content.
    const std::string text = "发票号码 not an image";
    const std::string not_image =
        _message_of([&] { decode_image({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "a.png", LIMIT); });
    EXPECT_NE(not_image.find("a.png"), std::string::npos) << not_image;
    EXPECT_NE(not_image.find("不是可识别的图片格式"), std::string::npos) << not_image;

    // Empty input has its own message instead of counting as an unknown format.
    EXPECT_NE(_message_of([&] { decode_image({}, "empty.jpg", LIMIT); }).find("文件为空"), std::string::npos);
}

// GoogleTest builds a new fixture for each test, so each gets its own folder, created before it
// and removed after it.
class ReadFileBytes : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_ = tessavel::testing::unique_temp_path("tessavel_read_bytes");
};

TEST_F(ReadFileBytes, UnicodeNameReadsWhole) {
    const auto file = dir_ / path_from_utf8("发票 扫描①.jpg");
    const auto bytes = _encode(_sample(), ".jpg");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(read_file_bytes(file), bytes);
}

TEST_F(ReadFileBytes, MissingFileOrFolderSayWhich) {
    const std::string missing = _message_of([&] { read_file_bytes(dir_ / path_from_utf8("无此文件.jpg")); });
    EXPECT_NE(missing.find("无此文件.jpg"), std::string::npos) << missing;
    EXPECT_NE(missing.find("文件不存在"), std::string::npos) << missing;
    // A folder with an image's name exists but is no regular file, so it must not be reported as
    // missing.
    std::filesystem::create_directories(dir_ / "folder.jpg");
    EXPECT_NE(_message_of([&] { read_file_bytes(dir_ / "folder.jpg"); }).find("不是普通文件"), std::string::npos);
}

}  // namespace
}  // namespace tessavel::ocr

namespace tessavel::ocr {
namespace {

// A white picture with a dark square a quarter of the way in, so a reduced decode shows
// whether the picture was scaled or cut.
cv::Mat _marked(int width, int height) {
    cv::Mat m(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    // At 800 × 600 the square covers columns 200 to 399 and rows 150 to 299.
    m(cv::Rect(width / 4, height / 4, width / 4, height / 4)).setTo(cv::Scalar(0, 0, 0));
    return m;
}

// One size limit and the width the 800 × 600 photo must have under it.
struct ReductionCase {
    const char* name;
    long long max_pixels;
    bool progressive;
    int width;  ///< of the decoded picture; 0 when it must be refused
};

class LargePhoto : public ::testing::TestWithParam<ReductionCase> {};

// 800 x 600 is 480,000 pixels; reduced to half or a quarter of each side, 120,000 or 30,000.
TEST_P(LargePhoto, IsDecodedReducedWithinTheLimitOrRefused) {
    const ReductionCase& c = GetParam();
    std::vector<std::uint8_t> jpeg;
    cv::imencode(".jpg", _marked(800, 600), jpeg, {cv::IMWRITE_JPEG_PROGRESSIVE, c.progressive ? 1 : 0});
    if (c.width == 0) {
        const std::string message = _message_of([&] { decode_image(jpeg, "photo.jpg", c.max_pixels); });
        // The refusal states the photo's full size, not that of a reduced decode.
        EXPECT_NE(message.find("图片过大：800×600"), std::string::npos) << message;
        return;
    }
    const cv::Mat shown = decode_image(jpeg, "photo.jpg", c.max_pixels);
    EXPECT_EQ(shown.cols, c.width);
    // Reducing keeps the 4:3 shape: 400 gives 300 rows, 200 gives 150.
    EXPECT_EQ(shown.rows, c.width * 3 / 4);
    EXPECT_LE(static_cast<long long>(shown.total()), c.max_pixels);
    // Three eighths is the middle of the square. At 400 × 300 this is row 112, column 150, within
    // rows 75 to 149 and columns 100 to 199. Had the picture been cut to its top left corner, the
    // point would be white and the one below dark.
    EXPECT_LT(shown.at<cv::Vec3b>(shown.rows * 3 / 8, shown.cols * 3 / 8)[0], 60);  // inside the square
    EXPECT_GT(shown.at<cv::Vec3b>(shown.rows * 3 / 4, shown.cols * 3 / 4)[0], 200);
}

// The reduction chosen is the smallest that fits. At 479,999 half a side, 120,000 pixels, is
// enough; at 96,000 it is not, so a quarter with 30,000 is taken. The refused baseline case
// derives its limit from REDUCIBLE_FACTOR and so follows that constant. Progressive photos are
// either decoded whole or refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, LargePhoto,
    ::testing::Values(ReductionCase{"within_the_limit_at_full_size", 480'000, false, 800},
                      ReductionCase{"one_pixel_over_at_half", 479'999, false, 400},
                      ReductionCase{"a_fifth_at_a_quarter", 96'000, false, 200},
                      ReductionCase{"an_eighth_at_a_quarter", 60'000, false, 200},
                      ReductionCase{"beyond_what_reducing_reaches", 480'000 / REDUCIBLE_FACTOR - 1, false, 0},
                      ReductionCase{"progressive_is_not_reduced", 479'999, true, 0},
                      ReductionCase{"progressive_within_the_limit", 480'000, true, 800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LargePhoto, OtherFormatsAreNotReduced) {
    std::vector<std::uint8_t> png;
    cv::imencode(".png", _marked(800, 600), png);
    // The limit that makes a baseline JPEG come out at half size refuses a PNG. Stated in
    // millions, 479,999 reads as 0.
    EXPECT_NE(_message_of([&] { decode_image(png, "scan.png", 479'999); }).find("图片过大：800×600 像素，上限 0 百万像素"),
              std::string::npos);
}

class ReadFileBytesFirst : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // A file of `size` bytes beginning with `head`, the rest a hole that costs no disk.
    std::filesystem::path sparse(const char* name, const std::string& head, std::uintmax_t size) {
        // The size must be at least the length of the head, or resizing would cut the head off.
        // The added bytes read as zeros.
        const auto file = dir_ / name;
        std::ofstream(file, std::ios::binary) << head;
        std::filesystem::resize_file(file, size);
        return file;
    }
    std::filesystem::path dir_ = tessavel::testing::unique_temp_path("tessavel_read_first");
};

TEST_F(ReadFileBytesFirst, NoImageAndTooLargeAreRefusedFromTheHead) {
    // The plain text at the start decides, in spite of the .jpg name and the megabyte that
    // follows.
    const std::string no_image = _message_of([&] { read_file_bytes(sparse("notes.jpg", "plain text", 1 << 20)); });
    EXPECT_NE(no_image.find("notes.jpg"), std::string::npos) << no_image;
    EXPECT_NE(no_image.find("不是可识别的图片格式"), std::string::npos) << no_image;

    // Starts as a JPEG does, so the format passes and the one byte over the limit is what gets
    // refused.
    const std::string too_large =
        _message_of([&] { read_file_bytes(sparse("huge.jpg", "\xFF\xD8\xFF\xE0", MAX_IMAGE_FILE_BYTES + 1)); });
    EXPECT_NE(too_large.find("huge.jpg"), std::string::npos) << too_large;
    EXPECT_NE(too_large.find("文件过大"), std::string::npos) << too_large;

    // An empty file is not refused here but handed on as no bytes; decode_image then reports it as
    // empty.
    EXPECT_TRUE(read_file_bytes(sparse("empty.png", "", 0)).empty());
}

}  // namespace
}  // namespace tessavel::ocr

namespace tessavel::ocr {
namespace {

// Reads the bytes as they are, without the format and size checks of read_file_bytes.
std::vector<std::uint8_t> _file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends the low n bytes of the value, lowest first, as RIFF stores numbers: 63 in 3 bytes gives
// 3F 00 00. n may be at most 4, since shifting a 32-bit value by 32 is undefined.
void _put(std::vector<std::uint8_t>& out, std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters without the terminator, so a tag must not be shorter.
void _tag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// An animated WebP of the given pictures, each a lossless frame covering the canvas.
std::vector<std::uint8_t> _animation(const std::vector<cv::Mat>& frames) {
    // The canvas takes the first picture's size, so the list must not be empty and the pictures
    // must all be that size.
    const int width = frames[0].cols;
    const int height = frames[0].rows;
    std::vector<std::uint8_t> body;
    _tag(body, "VP8X");
    // The payload is 10 bytes: 4 of flags and 3 for each side.
    _put(body, 10, 4);
    _put(body, 0x02, 4);  // animation
    // Canvas and frame sides are stored less one: 64 is written as 63.
    _put(body, width - 1, 3);
    _put(body, height - 1, 3);
    _tag(body, "ANIM");
    _put(body, 6, 4);
    _put(body, 0xFFFFFFFF, 4);  // white background
    _put(body, 0, 2);           // loop for ever
    for (const cv::Mat& frame : frames) {
        std::vector<std::uint8_t> still;
        cv::imencode(".webp", frame, still, {cv::IMWRITE_WEBP_QUALITY, 101});  // lossless: one VP8L chunk
        // Drops the 12 bytes of the file header (RIFF, size, WEBP), leaving the picture's chunk
        // with its own tag and length.
        const std::vector<std::uint8_t> picture(still.begin() + 12, still.end());
        _tag(body, "ANMF");
        // The 16 bytes are the frame's own fields: position, size and duration at 3 bytes each,
        // and 1 of flags.
        _put(body, static_cast<std::uint32_t>(16 + picture.size()), 4);
        _put(body, 0, 3);
        _put(body, 0, 3);
        _put(body, width - 1, 3);
        _put(body, height - 1, 3);
        _put(body, 100, 3);  // milliseconds
        _put(body, 0, 1);
        body.insert(body.end(), picture.begin(), picture.end());
        // RIFF chunks start at even offsets, so an odd one is padded by a byte that its length
        // does not count.
        if (picture.size() % 2) body.push_back(0);
    }
    std::vector<std::uint8_t> file;
    _tag(file, "RIFF");
    // Counts what follows this field: the 4 bytes of the WEBP tag and the body, not the 8 bytes of
    // tag and size before them.
    _put(file, static_cast<std::uint32_t>(4 + body.size()), 4);
    _tag(file, "WEBP");
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(SeveralPictures, AnAnimatedWebpIsReadByItsFirstFrameAndSaysSo) {
    const cv::Mat first = _marked(64, 48);
    const cv::Mat second(48, 64, CV_8UC3, cv::Scalar(0, 0, 255));
    const std::vector<std::uint8_t> animation = _animation({first, second, second});
    const cv::Mat shown = decode_image(animation, "动图.webp", LIMIT);
    ASSERT_EQ(shown.size(), first.size());
    // The frames are lossless and the later ones are plain red, so a greatest difference of 0 fits
    // only the first frame.
    EXPECT_EQ(cv::norm(shown, first, cv::NORM_INF), 0) << "not the first frame, or not as it was";
    EXPECT_EQ(left_out_note(animation), "只识别第 1 帧（共 3 帧）");
}

TEST(SeveralPictures, AMultiPageTiffIsReadByItsFirstPageAndSaysSo) {
    // The += returns a reference to the temporary path; plain auto copies it, so the name outlives
    // this line. The extension also makes OpenCV write TIFF.
    const auto file = tessavel::testing::unique_temp_path("tessavel_pages") += ".tif";
    const cv::Mat first = _marked(64, 48);
    // The later pages are noise, so decoding one of them in place of the first would show.
    ASSERT_TRUE(cv::imwritemulti(file.string(), std::vector<cv::Mat>{first, _sample(64, 48), _sample(64, 48)}));
    const std::vector<std::uint8_t> bytes = _file_bytes(file);
    std::filesystem::remove(file);
    EXPECT_EQ(read_image_header(bytes).frames, 3);
    EXPECT_EQ(left_out_note(bytes), "只识别第 1 页（共 3 页）");
    EXPECT_EQ(cv::norm(decode_image(bytes, "扫描.tif", LIMIT), first, cv::NORM_INF), 0);

    std::vector<std::uint8_t> one_page;
    cv::imencode(".tif", first, one_page);
    // With a single page or frame nothing is left out, and the note is empty.
    EXPECT_EQ(left_out_note(one_page), "");
    EXPECT_EQ(left_out_note(_encode(first, ".webp")), "");
}

// Scans as other programs write them (scans/make_scans.sh): TIFF in each compression scanners
// and fax software use, WebP lossy and lossless, each beside the PNG of the picture it holds.
struct ScanCase {
    // A stored scan, the PNG it is compared with, and how closely the two must agree.
    const char* name;
    const char* file;
    const char* picture;
    ImageFormat format;
    double min_psnr;  // 0: the very picture, pixel for pixel
};

std::filesystem::path _scan(const char* name) {
    return std::filesystem::path(TESSAVEL_SOURCE_DIR) / "tests" / "ocr" / "scans" / name;
}

class ScanFiles : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanFiles, DecodeToThePictureTheyHold) {
    const ScanCase& c = GetParam();
    // The reference goes through decode_image as well, so both pictures get the same conversion to
    // three channels before they are compared.
    const cv::Mat expected = decode_image(read_file_bytes(_scan(c.picture)), c.picture, LIMIT);
    const std::vector<std::uint8_t> bytes = read_file_bytes(_scan(c.file));
    const ImageHeader h = read_image_header(bytes);
    EXPECT_EQ(h.format, c.format);
    EXPECT_EQ(h.width, std::optional<long long>(expected.cols));
    EXPECT_EQ(h.height, std::optional<long long>(expected.rows));
    EXPECT_EQ(h.frames, 1);
    const cv::Mat shown = decode_image(bytes, c.file, LIMIT);
    ASSERT_EQ(shown.size(), expected.size());
    ASSERT_EQ(shown.type(), expected.type());
    // Zero marks an exact comparison here; it is not a threshold.
    if (c.min_psnr == 0) {
        EXPECT_EQ(cv::norm(shown, expected, cv::NORM_INF), 0);
    } else {
        // PSNR is 20·log10(255 / RMS error), so 32 dB allows an error of about 6.4 levels per
        // sample.
        EXPECT_GE(cv::PSNR(shown, expected), c.min_psnr);
    }
}

// Only the JPEG-compressed TIFF and the lossy WebP get a tolerance. The other compressions lose
// nothing and must match pixel for pixel.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanFiles,
    ::testing::Values(ScanCase{"tiff_uncompressed_grey", "grey_none.tif", "grey.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_lzw_predictor", "colour_lzw.tif", "colour.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_deflate_predictor", "colour_deflate.tif", "colour.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_jpeg_ycbcr", "colour_jpeg.tif", "colour.png", ImageFormat::tiff, 32},
                      ScanCase{"tiff_packbits_bilevel", "fax_packbits.tif", "fax.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_fax_g3", "fax_g3.tif", "fax.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_fax_g3_2d", "fax_g3_2d.tif", "fax.png", ImageFormat::tiff, 0},
                      ScanCase{"tiff_fax_g4", "fax_g4.tif", "fax.png", ImageFormat::tiff, 0},
                      ScanCase{"webp_lossless", "colour_lossless.webp", "colour.png", ImageFormat::webp, 0},
                      ScanCase{"webp_lossy", "colour_lossy.webp", "colour.png", ImageFormat::webp, 32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::ocr
