#include "ocr/image_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <opencv2/imgcodecs.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/image_header.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

constexpr long long LIMIT = 100'000'000;

std::vector<std::uint8_t> _encode(const cv::Mat& image, const char* ext) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(ext, image, bytes);
    return bytes;
}

cv::Mat _sample(int width = 37, int height = 23) {
    cv::Mat m(height, width, CV_8UC3);
    cv::randu(m, 0, 255);
    return m;
}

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
                        cv::imencode(".jpg", _sample(37, 23), bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
                        return bytes;
                    },
                    true},
        JpegEndCase{"bytes_after_the_end",
                    [] {
                        auto bytes = _encode(_sample(37, 23), ".jpg");
                        bytes.insert(bytes.end(), {0x00, 0x12, 0xFF});
                        return bytes;
                    },
                    true},
        // A decoder refuses a second SOI, so nothing after it counts.
        JpegEndCase{"second_soi",
                    [] {
                        auto bytes = _encode(_sample(37, 23), ".jpg");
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
    const cv::Mat flat = decode_image(_encode(clear, ".png"), "alpha.png", LIMIT);
    ASSERT_EQ(flat.type(), CV_8UC3);
    EXPECT_EQ(flat.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(flat.at<cv::Vec3b>(2, 3), cv::Vec3b(0, 0, 0));

    cv::Mat deep(10, 12, CV_16UC1, cv::Scalar(65535));
    EXPECT_EQ(decode_image(_encode(deep, ".png"), "deep.png", LIMIT).at<cv::Vec3b>(1, 1), cv::Vec3b(255, 255, 255));
}

// A JPEG whose EXIF says "rotate 90° clockwise to display" (orientation 6).
std::vector<std::uint8_t> _with_exif_orientation_6(const std::vector<std::uint8_t>& jpeg) {
    const std::uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                 'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,  // TIFF header, IFD at 8
                                 0x00, 0x01,                                    // one entry
                                 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00};
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), std::begin(exif), std::end(exif));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(DecodeImage, HonoursExifOrientation) {
    cv::Mat wide(20, 60, CV_8UC3, cv::Scalar(255, 255, 255));
    wide(cv::Rect(0, 0, 10, 20)).setTo(cv::Scalar(0, 0, 0));  // dark left edge
    const cv::Mat shown = decode_image(_with_exif_orientation_6(_encode(wide, ".jpg")), "exif.jpg", LIMIT);
    ASSERT_EQ(shown.size(), cv::Size(20, 60));
    EXPECT_LT(shown.at<cv::Vec3b>(2, 10)[0], 60);  // the left edge is now on top
    EXPECT_GT(shown.at<cv::Vec3b>(57, 10)[0], 200);
}

TEST(DecodeImage, RefusesDecompressionBombFromHeader) {
    // A PNG header claiming 20000 × 20000 pixels, with no image data behind it.
    std::vector<std::uint8_t> png = _encode(cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), ".png");
    const std::uint8_t side[] = {0x00, 0x00, 0x4E, 0x20};
    std::copy(side, side + 4, png.begin() + 16);
    std::copy(side, side + 4, png.begin() + 20);
    const std::string message = _message_of([&] { decode_image(png, "bomb.png", LIMIT); });
    EXPECT_NE(message.find("bomb.png"), std::string::npos) << message;
    EXPECT_NE(message.find("20000×20000"), std::string::npos) << message;
}

TEST(DecodeImage, DamagedDataIsAnErrorNamingTheFile) {
    auto jpeg = _encode(_sample(200, 150), ".jpg");
    jpeg.resize(jpeg.size() / 2);
    EXPECT_EQ(read_image_header(jpeg).complete, false);
    const std::string truncated = _message_of([&] { decode_image(jpeg, "cut.jpg", LIMIT); });
    EXPECT_NE(truncated.find("cut.jpg"), std::string::npos) << truncated;
    EXPECT_NE(truncated.find("截断"), std::string::npos) << truncated;

    const std::string text = "发票号码 not an image";
    const std::string not_image =
        _message_of([&] { decode_image({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "a.png", LIMIT); });
    EXPECT_NE(not_image.find("a.png"), std::string::npos) << not_image;
    EXPECT_NE(not_image.find("不是可识别的图片格式"), std::string::npos) << not_image;

    EXPECT_NE(_message_of([&] { decode_image({}, "empty.jpg", LIMIT); }).find("文件为空"), std::string::npos);
}

class ReadFileBytes : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_ = tessavel::testing::unique_temp_path("tessavel_read_bytes");
};

TEST_F(ReadFileBytes, UnicodeNameReadsWhole) {
    const auto file = dir_ / path_from_utf8("发票 扫描①.jpg");
    const auto bytes = _encode(_sample(), ".jpg");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(read_file_bytes(file), bytes);
}

TEST_F(ReadFileBytes, MissingFileOrFolderSayWhich) {
    const std::string missing = _message_of([&] { read_file_bytes(dir_ / "无此文件.jpg"); });
    EXPECT_NE(missing.find("无此文件.jpg"), std::string::npos) << missing;
    EXPECT_NE(missing.find("文件不存在"), std::string::npos) << missing;
    std::filesystem::create_directories(dir_ / "folder.jpg");
    EXPECT_NE(_message_of([&] { read_file_bytes(dir_ / "folder.jpg"); }).find("不是普通文件"), std::string::npos);
}

}  // namespace
}  // namespace tessavel::ocr
