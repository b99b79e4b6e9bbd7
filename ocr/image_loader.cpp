#include "ocr/image_loader.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/error.h"
#include "ocr/image_header.h"
#include "ocr/image_texts.h"

namespace tessavel::ocr {

namespace {

cv::Mat _to_8bit(const cv::Mat& image) {
    if (image.depth() == CV_8U) return image;
    cv::Mat out;
    const double scale = image.depth() == CV_16U ? 1.0 / 257.0 : (image.depth() == CV_32F ? 255.0 : 1.0);
    image.convertTo(out, CV_8U, scale);
    return out;
}

cv::Mat _flatten_alpha(const cv::Mat& bgra) {
    cv::Mat bgr(bgra.size(), CV_8UC3);
    for (int y = 0; y < bgra.rows; ++y) {
        const auto* in = bgra.ptr<cv::Vec4b>(y);
        auto* out = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgra.cols; ++x) {
            const int alpha = in[x][3];
            for (int c = 0; c < 3; ++c) {
                out[x][c] = static_cast<std::uint8_t>((in[x][c] * alpha + 255 * (255 - alpha) + 127) / 255);
            }
        }
    }
    return bgr;
}

cv::Mat _to_bgr(const cv::Mat& decoded) {
    const cv::Mat image = _to_8bit(decoded);
    cv::Mat bgr;
    switch (image.channels()) {
        case 1: cv::cvtColor(image, bgr, cv::COLOR_GRAY2BGR); return bgr;
        case 2: {
            std::vector<cv::Mat> planes;
            cv::split(image, planes);
            cv::Mat grey_alpha;
            cv::merge(std::vector<cv::Mat>{planes[0], planes[0], planes[0], planes[1]}, grey_alpha);
            return _flatten_alpha(grey_alpha);
        }
        case 4: return _flatten_alpha(image);
        default: return image;
    }
}

// Pixels of a picture of `width` x `height` decoded at 1/`reduction` of each side, as libjpeg
// rounds (up).
long long _reduced_pixels(long long width, long long height, int reduction) {
    return ((width + reduction - 1) / reduction) * ((height + reduction - 1) / reduction);
}

// 1 to decode at full size, 2 or 4 to decode a sequential JPEG at that fraction of each
// side (libjpeg scales in its inverse DCT, so the full picture is never held), 0 when the
// picture is too large either way. Phones shoot up to 200 megapixels; the engine reads no
// more than `max_pixels` of them anyway.
int _reduction(const ImageHeader& header, long long max_pixels) {
    const long long width = *header.width;
    const long long height = *header.height;
    // Divided, not multiplied: two stated sides of four billion would overflow.
    if (width <= max_pixels / height) return 1;
    if (!header.reducible || width > max_pixels * REDUCIBLE_FACTOR / height) return 0;
    // Within REDUCIBLE_FACTOR, a quarter of each side always fits.
    for (int reduction : {2, 4}) {
        if (_reduced_pixels(width, height, reduction) <= max_pixels) return reduction;
    }
    return 0;
}

}  // namespace

std::string left_out_note(std::span<const std::uint8_t> bytes) {
    const ImageHeader header = read_image_header(bytes);
    if (header.frames <= 1) return {};
    const std::string unit = header.format == ImageFormat::tiff ? "页" : "帧";
    return "只识别第 1 " + unit + "（共 " + std::to_string(header.frames) + " " + unit + "）";
}

cv::Mat decode_image(std::span<const std::uint8_t> bytes, const std::string& name, long long max_pixels) {
    if (bytes.empty()) throw OcrError(undecodable_image_text(name, "文件为空"));
    const ImageHeader header = read_image_header(bytes);
    // The decoder knows more formats than the image rule admits, some of them compressed
    // (Radiance, Sun raster): only a picture whose size was read here may reach it, or the
    // pixel limit could be passed by with a file a few megabytes long.
    if (header.format == ImageFormat::unknown) throw OcrError(undecodable_image_text(name, NOT_AN_IMAGE));
    if (!header.width || !header.height) {
        throw OcrError(undecodable_image_text(name, "文件已损坏（读不出图片尺寸）"));
    }
    if (*header.width <= 0 || *header.height <= 0) throw OcrError(undecodable_image_text(name, "图片尺寸无效"));
    const int reduction = _reduction(header, max_pixels);
    if (reduction == 0) {
        const long long limit = header.reducible ? max_pixels * REDUCIBLE_FACTOR : max_pixels;
        throw OcrError(undecodable_image_text(name, "图片过大：" + std::to_string(*header.width) + "×" +
                                                        std::to_string(*header.height) + " 像素，上限 " +
                                                        std::to_string(limit / 1'000'000) + " 百万像素"));
    }
    if (!header.complete) throw OcrError(undecodable_image_text(name, "文件不完整（数据被截断）"));
    // JPEG has no alpha, so the decoder's colour mode keeps its EXIF rotation; other formats
    // are taken as they are, so that alpha and 16-bit samples are converted here with care.
    const int flags = header.format != ImageFormat::jpeg ? cv::IMREAD_UNCHANGED
                      : reduction == 4                   ? cv::IMREAD_REDUCED_COLOR_4
                      : reduction == 2                   ? cv::IMREAD_REDUCED_COLOR_2
                                                         : cv::IMREAD_COLOR;
    // The decoder reads still WebP pictures only; an animation is read by its first frame.
    const std::vector<std::uint8_t> frame = header.animated ? first_webp_frame(bytes) : std::vector<std::uint8_t>{};
    if (header.animated && frame.empty()) {
        throw OcrError(undecodable_image_text(name, "文件已损坏（读不出动图的第 1 帧）"));
    }
    const std::span<const std::uint8_t> picture = header.animated ? std::span<const std::uint8_t>(frame) : bytes;
    const cv::Mat raw(1, static_cast<int>(picture.size()), CV_8U, const_cast<std::uint8_t*>(picture.data()));
    cv::Mat decoded;
    try {
        decoded = cv::imdecode(raw, flags);
    } catch (const cv::Exception& e) {
        throw OcrError(undecodable_image_text(name, "文件已损坏"), e.what());
    }
    if (decoded.empty()) throw OcrError(undecodable_image_text(name, "文件已损坏或不完整"));
    if (static_cast<long long>(decoded.rows) * decoded.cols > max_pixels) {
        throw OcrError(undecodable_image_text(name, "图片过大"));
    }
    return _to_bgr(decoded);
}

}  // namespace tessavel::ocr
