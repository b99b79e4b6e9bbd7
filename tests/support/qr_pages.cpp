/*
 * Draws a synthetic page with a QR code and, separately, distorts a page the way a hand-held
 * camera would. The distortion runs in a fixed order: table, rotation, slant, blur, shadow, noise,
 * JPEG. Shadow and noise are computed in floating point and rounded to 8 bits only once, at the
 * end.
 */
#include "tests/support/qr_pages.h"

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace tessavel::testing {

namespace {

// The grey of the table, also used to fill the areas that both warps uncover, so no false edge
// appears there.
const cv::Scalar TABLE(170, 170, 170);

}  // namespace

cv::Mat page_with_qr(const std::string& text, int width, int height, int module_px, int x, int y) {
    cv::Mat page(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    // Lines of "text" around the code, so the reader has something else to look at.
    for (int row = 40; row + 20 < height; row += 60) {
        // Bars are 60 pixels wide but need only 30 to fit; OpenCV clips what runs past the right
        // edge.
        for (int col = 40; col + 30 < width; col += 90) {
            cv::rectangle(page, cv::Rect(col, row, 60, 14), cv::Scalar(60, 60, 60), cv::FILLED);
        }
    }
    if (text.empty()) return page;
    // No margin and a requested size of 0 x 0 give one matrix cell per module, so the scaling and
    // the quiet zone are done here.
    const ZXing::BitMatrix modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(text, 0, 0);
    // QR codes need four clear modules on every side. With 21 modules of 4 pixels the code is 84
    // pixels wide and the white square 84 + 2 * 16 = 116, painted over the clutter.
    const int quiet = 4 * module_px;
    const int side = modules.width() * module_px;
    cv::rectangle(page, cv::Rect(x - quiet, y - quiet, side + 2 * quiet, side + 2 * quiet), cv::Scalar(255, 255, 255),
                  cv::FILLED);
    for (int r = 0; r < modules.height(); ++r) {
        for (int c = 0; c < modules.width(); ++c) {
            if (modules.get(c, r)) {
                cv::rectangle(page, cv::Rect(x + c * module_px, y + r * module_px, module_px, module_px),
                              cv::Scalar(0, 0, 0), cv::FILLED);
            }
        }
    }
    return page;
}

cv::Mat photographed(const cv::Mat& sheet, double degrees, double blur_sigma, double noise_sigma, int jpeg_quality) {
    // The sheet lies on a table with room around it, so turning it cuts nothing off.
    const int side = static_cast<int>(std::hypot(sheet.cols, sheet.rows) * 1.04);
    cv::Mat page(side, side, sheet.type(), TABLE);
    sheet.copyTo(page(cv::Rect((side - sheet.cols) / 2, (side - sheet.rows) / 2, sheet.cols, sheet.rows)));
    const cv::Point2f centre(page.cols / 2.0f, page.rows / 2.0f);
    cv::Mat turned;
    cv::warpAffine(page, turned, cv::getRotationMatrix2D(centre, degrees, 1.0), page.size(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, TABLE);
    const float w = static_cast<float>(page.cols), h = static_cast<float>(page.rows);
    const std::vector<cv::Point2f> from{{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Each corner moves by its own amount, so the result is a true perspective view. On a
    // 520-pixel side the top-left corner goes to (20.8, 10.4), while the bottom-right stays.
    const std::vector<cv::Point2f> to{{0.04f * w, 0.02f * h}, {0.97f * w, 0}, {w, h}, {0.01f * w, 0.97f * h}};
    cv::Mat slanted;
    cv::warpPerspective(turned, slanted, cv::getPerspectiveTransform(from, to), page.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, TABLE);
    // A kernel size of 0 x 0 lets OpenCV derive it from sigma.
    if (blur_sigma > 0) cv::GaussianBlur(slanted, slanted, cv::Size(0, 0), blur_sigma);
    cv::Mat shade(page.size(), CV_32FC3);
    for (int r = 0; r < shade.rows; ++r) {
        // Light rises from 0.75 at the top to nearly 1 at the bottom; halfway down it is 0.875.
        const float light = 0.75f + 0.25f * static_cast<float>(r) / static_cast<float>(shade.rows);
        shade.row(r).setTo(cv::Scalar(light, light, light));
    }
    cv::Mat lit;
    slanted.convertTo(lit, CV_32FC3);
    // mul needs both images of one type, so the sheet must have three channels.
    lit = lit.mul(shade);
    if (noise_sigma > 0) {
        cv::Mat noise(page.size(), CV_32FC3);
        // The fixed seed gives the same noise on every call with the same size and sigma, which
        // keeps results repeatable.
        cv::RNG rng(7);
        rng.fill(noise, cv::RNG::NORMAL, 0.0, noise_sigma);
        lit += noise;
    }
    cv::Mat out;
    // Values that the noise pushed below 0 or above 255 are clamped here.
    lit.convertTo(out, CV_8UC3);
    if (jpeg_quality > 0) {
        std::vector<unsigned char> bytes;
        cv::imencode(".jpg", out, bytes, {cv::IMWRITE_JPEG_QUALITY, jpeg_quality});
        out = cv::imdecode(bytes, cv::IMREAD_COLOR);
    }
    return out;
}

}  // namespace tessavel::testing
