#include "ocr/qr_reader.h"

#include <ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace tessavel::ocr {

namespace {

// A page holds one invoice code, maybe a second code of another kind beside it.
constexpr int MAX_CODES = 4;

// The reader's work grows with the pixels it scans. An invoice's code has modules of about
// 0.6 mm: on a page whose long side is this many pixels they are 3 to 5 pixels wide, which
// the reader needs, so a photo is scanned at that size and a 200-dpi page as it is.
constexpr int WORKING_LONG_SIDE = 2400;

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

}  // namespace

std::vector<std::string> read_qr_codes(const cv::Mat& page) {
    if (page.empty() || page.depth() != CV_8U || (page.channels() != 1 && page.channels() != 3)) return {};
    std::vector<std::string> texts;
    try {
        const cv::Mat grey = _working_grey(page);
        const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum,
                                    static_cast<int>(grey.step));
        // A QR code reads in any orientation and invoices print theirs dark on light: turned,
        // inverted or further downscaled passes would only cost time.
        ZXing::ReaderOptions options;
        options.setFormats(ZXing::BarcodeFormat::QRCode);
        options.setTryRotate(false);
        options.setTryInvert(false);
        options.setTryDownscale(false);
        options.setMaxNumberOfSymbols(MAX_CODES);
        for (const ZXing::Barcode& code : ZXing::ReadBarcodes(view, options)) {
            if (code.isValid() && !code.text().empty()) texts.push_back(code.text());
        }
    } catch (const std::exception&) {
        // The reader's own failures on strange pictures mean that no code was read.
        return {};
    }
    return texts;
}

}  // namespace tessavel::ocr
