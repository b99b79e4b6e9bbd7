/*
 * Draws a QR code on an A4-sized page, degrades the page as a scan or photo would, and checks that
 * `read_qr_codes` returns the payload character for character. In the parameterised cases the page
 * is drawn, then resized, then passed through `photographed`, and the result must hold exactly one
 * string. The remaining tests cover pages and pictures from which no text, or no wrong text, may
 * come back.
 */
#include "ocr/qr_reader.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

#include "tests/support/qr_pages.h"

namespace {

using tessavel::ocr::read_qr_codes;
using tessavel::testing::page_with_qr;
using tessavel::testing::photographed;

const std::string PAYLOAD = "01,10,044001900111,12345678,1234.56,20240315,12345678901234567890,A1B2,";

// A 200-dpi A4 page, its code where invoices print it (top left).
constexpr int PAGE_W = 1654, PAGE_H = 2339;

struct QrCase {
    const char* name;
    int module_px;    // on the page as drawn
    double scale;     // the whole page resized by it (a photo's resolution)
    double degrees;
    double blur;
    double noise;
    int jpeg;
};

class QrOnPages : public ::testing::TestWithParam<QrCase> {};

TEST_P(QrOnPages, ReadsTheCodeExactly) {
    const QrCase& c = GetParam();
    cv::Mat page = page_with_qr(PAYLOAD, PAGE_W, PAGE_H, c.module_px, 120, 140);
    // Resizing comes first, so blur and noise are applied at the photo's resolution. A 3-pixel
    // module at scale 0.8 is already down to 2.4 pixels when it is blurred.
    if (c.scale != 1.0) cv::resize(page, page, cv::Size(), c.scale, c.scale, cv::INTER_AREA);
    // One non-zero setting is enough to send the page through `photographed`; the plain renders
    // skip it and reach the reader without JPEG loss.
    if (c.degrees != 0 || c.blur > 0 || c.noise > 0 || c.jpeg > 0) page = photographed(page, c.degrees, c.blur, c.noise, c.jpeg);
    EXPECT_EQ(read_qr_codes(page), std::vector<std::string>{PAYLOAD});
}

INSTANTIATE_TEST_SUITE_P(
    Pages, QrOnPages,
    ::testing::Values(QrCase{"render_200dpi", 5, 1.0, 0, 0, 0, 0},
                      QrCase{"render_small_modules", 3, 1.0, 0, 0, 0, 0},
                      QrCase{"scan_jpeg", 5, 1.0, 0, 0.6, 3, 60},
                      QrCase{"photo_turned_slanted", 5, 1.0, 9, 1.0, 4, 70},
                      QrCase{"photo_upside_down", 5, 1.0, 180, 0.8, 4, 70},
                      QrCase{"photo_sideways_low_quality", 5, 1.0, 90, 1.2, 6, 40},
                      QrCase{"photo_12mp", 5, 1.2, 4, 1.6, 5, 75},
                      // Modules of two to three pixels, blurred: found but not decoded at first.
                      QrCase{"photo_far_small_modules", 3, 0.8, 3, 0.8, 4, 70},
                      QrCase{"photo_blurred_small_modules", 3, 1.0, 3, 1.2, 4, 70}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QrReader, FindsNothingWhereNoCodeIsPrinted) {
    const cv::Mat page = page_with_qr("", PAGE_W, PAGE_H, 0, 120, 140);
    EXPECT_TRUE(read_qr_codes(page).empty());
}

TEST(QrReader, ACodeHalfCoveredGivesNoReadingRatherThanAWrongOne) {
    cv::Mat page = page_with_qr(PAYLOAD, PAGE_W, PAGE_H, 5, 120, 140);
    // A seal stamped over the lower half of the code.
    cv::rectangle(page, cv::Rect(100, 260, 300, 200), cv::Scalar(40, 40, 200), cv::FILLED);
    // An empty result passes, since the loop then checks nothing. What fails is a returned text
    // that differs from the payload.
    const std::vector<std::string> texts = read_qr_codes(page);
    for (const std::string& text : texts) EXPECT_EQ(text, PAYLOAD);
}

TEST(QrReader, GreyPagesAndOddPicturesAreHandled) {
    cv::Mat grey;
    cv::cvtColor(page_with_qr(PAYLOAD, PAGE_W, PAGE_H, 5, 120, 140), grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(read_qr_codes(grey), std::vector<std::string>{PAYLOAD});
    // An empty image, a float image and a single pixel must each give an empty list, not an
    // exception.
    EXPECT_TRUE(read_qr_codes(cv::Mat()).empty());
    EXPECT_TRUE(read_qr_codes(cv::Mat(10, 10, CV_32FC1, cv::Scalar(0.5))).empty());
    EXPECT_TRUE(read_qr_codes(cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 0))).empty());
}

}  // namespace
