#include "ocr/qr_reader.h"

#include <ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>

namespace tessavel::ocr {

namespace {

// A page holds one invoice code, maybe a second code of another kind beside it.
constexpr int MAX_CODES = 4;

// The reader's work grows with the pixels it scans. An invoice's code has modules of about
// 0.6 mm: on a page whose long side is this many pixels they are 3 to 5 pixels wide, which
// the reader needs, so a photo is scanned at that size and a 200-dpi page as it is.
constexpr int WORKING_LONG_SIDE = 2400;

// A code the reader finds but cannot decode (modules of two pixels or fewer after blur) is read
// again from its own neighbourhood enlarged by these factors, each sharpened, then as it is. Only
// pages where a code was seen pay for it, and then for a crop of the code's size.
constexpr double RETRY_SCALES[] = {2.0, 3.0};

cv::Mat _working_grey(const cv::Mat& page) {
    cv::Mat grey;
    if (page.channels() == 3) {
        cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    } else {
        grey = page;
    }
    const double scale = static_cast<double>(WORKING_LONG_SIDE) / std::max(grey.cols, grey.rows);
    if (scale >= 1.0) return grey;
    cv::Mat smaller;
    cv::resize(grey, smaller, cv::Size(), scale, scale, cv::INTER_AREA);
    return smaller;
}

ZXing::Barcodes _read(const cv::Mat& grey, bool with_failures) {
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, static_cast<int>(grey.step));
    // A QR code reads in any orientation and invoices print theirs dark on light: turned,
    // inverted or further downscaled passes would only cost time.
    ZXing::ReaderOptions options;
    options.setFormats(ZXing::BarcodeFormat::QRCode);
    options.setTryRotate(false);
    options.setTryInvert(false);
    options.setTryDownscale(false);
    options.setMaxNumberOfSymbols(MAX_CODES);
    options.setReturnErrors(with_failures);
    return ZXing::ReadBarcodes(view, options);
}

bool _decoded(const ZXing::Barcode& code) { return code.isValid() && !code.text().empty(); }

// The symbol's bounds in `grey` with a quiet zone of a third of its size around it.
cv::Rect _neighbourhood(const ZXing::Barcode& code, const cv::Mat& grey) {
    int left = grey.cols, top = grey.rows, right = 0, bottom = 0;
    for (const ZXing::PointI& corner : code.position()) {
        left = std::min(left, corner.x);
        top = std::min(top, corner.y);
        right = std::max(right, corner.x);
        bottom = std::max(bottom, corner.y);
    }
    const int margin = std::max(right - left, bottom - top) / 3 + 8;
    return cv::Rect(cv::Point(left - margin, top - margin), cv::Point(right + margin, bottom + margin)) &
           cv::Rect(0, 0, grey.cols, grey.rows);
}

std::optional<std::string> _read_enlarged(const cv::Mat& grey, const cv::Rect& area) {
    for (const double scale : RETRY_SCALES) {
        cv::Mat enlarged, blurred, sharpened;
        cv::resize(grey(area), enlarged, cv::Size(), scale, scale, cv::INTER_CUBIC);
        cv::GaussianBlur(enlarged, blurred, cv::Size(), scale);
        cv::addWeighted(enlarged, 2.0, blurred, -1.0, 0.0, sharpened);
        for (const cv::Mat* picture : {&sharpened, &enlarged}) {
            for (const ZXing::Barcode& code : _read(*picture, false)) {
                if (_decoded(code)) return code.text();
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> read_qr_codes(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U || (page.channels() != 1 && page.channels() != 3)) return {};
    std::vector<std::string> texts;
    try {
        const cv::Mat grey = _working_grey(page);
        std::vector<cv::Rect> undecoded;
        for (const ZXing::Barcode& code : _read(grey, true)) {
            if (_decoded(code)) {
                texts.push_back(code.text());
            } else if (code.format() == ZXing::BarcodeFormat::QRCode) {
                undecoded.push_back(_neighbourhood(code, grey));
            }
        }
        if (!texts.empty()) return texts;
        for (const cv::Rect& area : undecoded) {
            if (area.empty()) continue;
            if (std::optional<std::string> text = _read_enlarged(grey, area)) texts.push_back(std::move(*text));
        }
    } catch (const std::exception&) {
        // The reader's own failures on strange pictures mean that no code was read.
        return {};
    }
    return texts;
}

}  // namespace tessavel::ocr
