// The image codecs this build compiles from Debian's OpenCV source against Debian's own
// libopencv_imgcodecs: every kind of picture the product accepts decodes to the same pixels,
// and the program no longer loads GDAL and its libraries at start.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core/version.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/utf8_path.h"

namespace tessavel {
namespace {

// Debian's library of the same version, loaded beside the build's codecs: RTLD_DEEPBIND keeps
// its calls inside itself.
class SystemCodecs {
public:
    using Decode = cv::Mat (*)(cv::InputArray, int);

    SystemCodecs() {
        // OpenCV's soname: major version, then minor in two digits (4.6 is .406).
        char name[64];
        std::snprintf(name, sizeof name, "libopencv_imgcodecs.so.%d%02d", CV_VERSION_MAJOR, CV_VERSION_MINOR);
        // RTLD_NOW resolves all functions at once, so a missing one fails here and not in the
        // middle of a decode. RTLD_LOCAL keeps the library's symbols from being used for the
        // program's own calls. On failure both members stay null.
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        // dlsym needs the mangled C++ name, here of the imdecode that takes an InputArray and an
        // int. The cast is unchecked, so `Decode` must match that signature.
        if (handle_) decode_ = reinterpret_cast<Decode>(dlsym(handle_, "_ZN2cv8imdecodeERKNS_11_InputArrayEi"));
    }
    ~SystemCodecs() {
        // Pointers from decode() are invalid after this.
        if (handle_) dlclose(handle_);
    }
    // A copy would close the same handle twice.
    SystemCodecs(const SystemCodecs&) = delete;
    SystemCodecs& operator=(const SystemCodecs&) = delete;

    // Null when the library or the function was not found; check before calling.
    Decode decode() const { return decode_; }

private:
    void* handle_ = nullptr;
    Decode decode_ = nullptr;
};

// A page-like picture: smooth shading, text-like strokes and noise, so the codecs' filters,
// transforms and colour steps all have work.
cv::Mat _picture(int width, int height, int type) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division keeps the shades below 255: at width 213 the last column gives
            // 212·255/213 = 253.
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(x * 255 / width),
                                                    static_cast<uchar>(y * 255 / height), 200);
        }
    }
    for (int line = 10; line < height; line += 17) {
        cv::putText(picture, "INV 2024-0315 12,345.67", {4, line}, cv::FONT_HERSHEY_SIMPLEX, 0.4, {20, 20, 20});
    }
    cv::Mat noise(picture.size(), CV_8UC3);
    // The noise image is unsigned, so negative draws become 0 and the noise only brightens. Each
    // call draws on from OpenCV's generator, which does no harm, as both decoders get the same
    // encoded bytes.
    cv::randn(noise, 0, 12);
    picture += noise;
    cv::Mat out;
    switch (type) {
        case CV_8UC1: cv::cvtColor(picture, out, cv::COLOR_BGR2GRAY); return out;
        case CV_8UC4: cv::cvtColor(picture, out, cv::COLOR_BGR2BGRA); return out;
        // 255·257 = 65535, so the 8-bit range fills the 16-bit one exactly.
        case CV_16UC3: picture.convertTo(out, CV_16UC3, 257.0); return out;
        default: return picture;
    }
}

std::vector<uchar> _encode(const char* ext, int type, std::vector<int> params = {}) {
    std::vector<uchar> bytes;
    // Both sides are odd, so block-based codecs have to deal with partial blocks at the edges.
    // ADD_FAILURE is used because ASSERT macros cannot return from a function that has a result.
    if (!cv::imencode(ext, _picture(213, 157, type), bytes, params)) ADD_FAILURE() << "cannot encode " << ext;
    return bytes;
}

std::vector<uchar> _file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives an empty vector, which the test refuses before decoding.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uchar> _sample(const char* name) {
    return _file(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" / path_from_utf8(name));
}

// Written by Debian's own encoders as scanners and fax software write them (scans/make_scans.sh).
std::vector<uchar> _scan(const char* name) {
    return _file(std::filesystem::path(TESSAVEL_SOURCE_DIR) / "tests" / "ocr" / "scans" / name);
}

bool _same_pixels(const cv::Mat& a, const cv::Mat& b) {
    // Must come first: the loop reads both images with the measurements of `a`.
    if (a.size() != b.size() || a.type() != b.type()) return false;
    // Rows are compared one by one over their pixel bytes, since a matrix may have unused bytes
    // between rows.
    const std::size_t row = a.cols * a.elemSize();
    for (int y = 0; y < a.rows; ++y) {
        if (std::memcmp(a.ptr(y), b.ptr(y), row) != 0) return false;
    }
    return true;
}

struct CodecCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing. The picture is
    // made when the test runs, not when the cases are registered.
    std::vector<uchar> (*bytes)();
    int flags;
};

class ImageCodecs : public ::testing::TestWithParam<CodecCase> {};

TEST_P(ImageCodecs, DecodeAsDebiansLibraryDoes) {
    // Declared before the images, so the library is closed only after `theirs` has been released.
    const SystemCodecs system;
    ASSERT_NE(system.decode(), nullptr) << "Debian's libopencv_imgcodecs cannot be loaded: " << dlerror();
    const std::vector<uchar> bytes = GetParam().bytes();
    ASSERT_FALSE(bytes.empty());
    const cv::Mat ours = cv::imdecode(bytes, GetParam().flags);
    const cv::Mat theirs = system.decode()(bytes, GetParam().flags);
    // Guards against two failed decodes passing as equal. An empty image on our side alone is
    // caught by the comparisons below.
    ASSERT_FALSE(theirs.empty());
    // The size and type are also part of _same_pixels; checked separately, they tell a wrong
    // format from wrong pixels.
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(ours.type(), theirs.type());
    EXPECT_TRUE(_same_pixels(ours, theirs));
}

// Pictures encoded here cover the formats, while samples and scans bring files from other writers.
// The reduced JPEG flags ask for a half and a quarter of the size, grey JPEG is read as colour to
// test the expansion to three channels, and a WebP quality above 100 selects lossless.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageCodecs,
    ::testing::Values(
        CodecCase{"jpeg_colour", [] { return _encode(".jpg", CV_8UC3); }, cv::IMREAD_COLOR},
        CodecCase{"jpeg_colour_as_is", [] { return _encode(".jpg", CV_8UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"jpeg_progressive", [] { return _encode(".jpg", CV_8UC3, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}); },
                  cv::IMREAD_COLOR},
        CodecCase{"jpeg_grey", [] { return _encode(".jpg", CV_8UC1); }, cv::IMREAD_COLOR},
        CodecCase{"jpeg_reduced_by_2", [] { return _encode(".jpg", CV_8UC3); }, cv::IMREAD_REDUCED_COLOR_2},
        CodecCase{"jpeg_reduced_by_4", [] { return _encode(".jpg", CV_8UC3); }, cv::IMREAD_REDUCED_COLOR_4},
        CodecCase{"png_colour", [] { return _encode(".png", CV_8UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"png_alpha", [] { return _encode(".png", CV_8UC4); }, cv::IMREAD_UNCHANGED},
        CodecCase{"png_grey", [] { return _encode(".png", CV_8UC1); }, cv::IMREAD_UNCHANGED},
        CodecCase{"png_16_bit", [] { return _encode(".png", CV_16UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"tiff_colour", [] { return _encode(".tif", CV_8UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"tiff_alpha", [] { return _encode(".tif", CV_8UC4); }, cv::IMREAD_UNCHANGED},
        CodecCase{"tiff_16_bit", [] { return _encode(".tif", CV_16UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"webp_lossy", [] { return _encode(".webp", CV_8UC3, {cv::IMWRITE_WEBP_QUALITY, 80}); },
                  cv::IMREAD_UNCHANGED},
        CodecCase{"webp_lossless", [] { return _encode(".webp", CV_8UC4, {cv::IMWRITE_WEBP_QUALITY, 101}); },
                  cv::IMREAD_UNCHANGED},
        CodecCase{"bmp_colour", [] { return _encode(".bmp", CV_8UC3); }, cv::IMREAD_UNCHANGED},
        CodecCase{"bmp_grey", [] { return _encode(".bmp", CV_8UC1); }, cv::IMREAD_UNCHANGED},
        CodecCase{"sample_scan_jpeg", [] { return _sample("增值税普通发票_旧版.jpg"); }, cv::IMREAD_COLOR},
        CodecCase{"sample_phone_photo", [] { return _sample("电子发票_手机拍照.jpg"); }, cv::IMREAD_COLOR},
        CodecCase{"sample_receipt_png", [] { return _sample("医疗收费票据_明细.png"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_deflate", [] { return _scan("colour_deflate.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_jpeg", [] { return _scan("colour_jpeg.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_lzw", [] { return _scan("colour_lzw.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_fax_g3", [] { return _scan("fax_g3.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_fax_g3_2d", [] { return _scan("fax_g3_2d.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_fax_g4", [] { return _scan("fax_g4.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_packbits", [] { return _scan("fax_packbits.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_tiff_grey", [] { return _scan("grey_none.tif"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_webp_lossy", [] { return _scan("colour_lossy.webp"); }, cv::IMREAD_UNCHANGED},
        CodecCase{"scan_webp_lossless", [] { return _scan("colour_lossless.webp"); }, cv::IMREAD_UNCHANGED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCodecsLibraries, LeaveGdalAndDebiansCodecLibraryUnloaded) {
    // Decoding once makes sure the codecs are in use, not merely linked.
    ASSERT_FALSE(cv::imdecode(_encode(".png", CV_8UC3), cv::IMREAD_UNCHANGED).empty());
    // Linux lists here each file mapped into the process at this moment. The tests above close
    // Debian's library in the destructor of SystemCodecs; a handle still open would make this test
    // fail.
    std::ifstream maps("/proc/self/maps");
    const std::string loaded{std::istreambuf_iterator<char>(maps), {}};
    EXPECT_EQ(loaded.find("libgdal"), std::string::npos);
    EXPECT_EQ(loaded.find("libopencv_imgcodecs"), std::string::npos);
    EXPECT_NE(loaded.find("libopencv_core"), std::string::npos);  // the check reads the right list
}

}  // namespace
}  // namespace tessavel
