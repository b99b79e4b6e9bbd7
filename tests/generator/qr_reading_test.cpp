// The QR channel on pages of the varied layouts, through the reader and the record the product
// makes: a page that prints no code that decodes gives no code at all (a false one would
// overrule what the page says), and a photo whose printed number is spoilt still gets its
// number, date and amount right from its code.

#include <gtest/gtest.h>

#include <ReadBarcode.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "ocr/qr_reader.h"
#include "parser/invoice_record.h"
#include "tests/generator/layout_pages_run.h"
#include "tests/ocr/image_io.h"
#include "tests/ocr/sample_pages.h"
#include "tests/ocr/sample_photos.h"
#include "tests/ocr/sample_render.h"
#include "tests/support/qr_pages.h"
#include "tests/support/temp_folder.h"

namespace tessavel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Where the reader finds the page's code, in the page's pixels; empty where it finds none.
std::vector<cv::Point> _code_corners(const cv::Mat& page) {
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    ZXing::ReaderOptions options;
    options.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, static_cast<int>(grey.step));
    for (const ZXing::Barcode& code : ZXing::ReadBarcodes(view, options)) {
        const ZXing::Position& p = code.position();
        return {{p.topLeft().x, p.topLeft().y}, {p.topRight().x, p.topRight().y},
                {p.bottomRight().x, p.bottomRight().y}, {p.bottomLeft().x, p.bottomLeft().y}};
    }
    return {};
}

// The code covered in white, a fifth of its size beyond its edges, as a label stuck over it.
void _mask(cv::Mat& page, const std::vector<cv::Point>& corners) {
    const cv::Point2f centre = (cv::Point2f(corners[0]) + cv::Point2f(corners[2])) * 0.5f;
    std::vector<cv::Point> grown;
    for (const cv::Point& c : corners) grown.push_back(centre + (cv::Point2f(c) - centre) * 1.4f);
    cv::fillConvexPoly(page, grown, cv::Scalar(255, 255, 255));
}

TEST(QrReading, NoCodeIsReadFromPagesThatPrintNoneThatDecodes) {
    int pages = 0;
    // The samples draw their codes to look like one; each page clean and photographed.
    testing::TempFolder renders("renders");
    const std::vector<ocr::testing::PhotoShot> shots = ocr::testing::photo_shots(2, 5);
    for (const ocr::testing::SamplePage& page :
         ocr::testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), renders.path())) {
        // The OFD twins print their PDFs' pages, which are read here already.
        if (page.image.extension() == ".ofd") continue;
        SCOPED_TRACE(page.name);
        const cv::Mat clean = ocr::testing::read_image(page.image);
        ASSERT_FALSE(clean.empty());
        EXPECT_TRUE(ocr::read_qr_codes(clean).empty());
        for (const auto& shot : shots) {
            const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(clean, ocr::testing::RENDER_DPI, shot);
            EXPECT_TRUE(ocr::read_qr_codes(cv::imdecode(jpeg, cv::IMREAD_COLOR)).empty()) << shot.label();
        }
        ++pages;
    }
    // The varied receipts print none; the varied invoices with their code covered.
    testing::TempFolder out("pages");
    testing::draw_layout_pages("tuning", 30, 4, out.path());
    const json truth = testing::layout_truth(out.path()).at("pages");
    int masked = 0;
    for (const auto& [name, want] : truth.items()) {
        if (fs::path(want.at("source").get<std::string>()).extension() == ".pdf") continue;
        SCOPED_TRACE(name);
        cv::Mat page = ocr::testing::read_image(out.path() / path_from_utf8(name));
        ASSERT_FALSE(page.empty());
        if (want.contains("qr")) {
            const std::vector<cv::Point> corners = _code_corners(page);
            // A photo's code that no reader finds needs no cover; every clean one is found.
            if (corners.empty()) {
                EXPECT_EQ(name.find("_clean"), std::string::npos);
                continue;
            }
            _mask(page, corners);
            ++masked;
        }
        EXPECT_TRUE(ocr::read_qr_codes(page).empty());
        ++pages;
    }
    EXPECT_GE(masked, 8);  // the 8 clean invoices, and the photos whose code was found
    EXPECT_GE(pages, 8 + 8 + 8);
}

// Every digit moved on by one: a number of the same shape that is not the invoice's.
std::string _other_number(const std::string& number) {
    std::string other = number;
    for (char& c : other) c = static_cast<char>('0' + (c - '0' + 1) % 10);
    return other;
}

TEST(QrReading, APhotoWhoseNumberIsSpoiltGetsNumberDateAndAmountFromItsCode) {
    testing::TempFolder out("pages");
    testing::draw_layout_pages("tuning", 40, 3, out.path());
    const json truth = testing::layout_truth(out.path()).at("pages");
    auto engine = ocr::create_engine();
    int spoilt = 0;
    for (const auto& [name, want] : truth.items()) {
        const fs::path pdf = out.path() / path_from_utf8(want.at("source").get<std::string>());
        if (pdf.extension() != ".pdf") continue;
        SCOPED_TRACE(name);
        // The page as drawn, its printed number (found by its text layer) covered and another
        // printed in its place; then photographed.
        const std::string number = want.at("invoice_no").get<std::string>();
        const auto where = ocr::testing::find_in_layer(ocr::testing::pdf_text_lines(pdf, 1), number);
        ASSERT_TRUE(where);
        cv::Mat page = ocr::testing::render_pdf_page(pdf, 1, ocr::testing::RENDER_DPI);
        const cv::Rect box(cv::Point(static_cast<int>(where->left) - 2, static_cast<int>(where->top) - 2),
                           cv::Point(static_cast<int>(where->right) + 2, static_cast<int>(where->bottom) + 2));
        cv::rectangle(page, box, cv::Scalar(255, 255, 255), cv::FILLED);
        const double scale = cv::getFontScaleFromHeight(cv::FONT_HERSHEY_SIMPLEX, box.height * 7 / 10);
        cv::putText(page, _other_number(number), {box.x, box.y + box.height * 85 / 100}, cv::FONT_HERSHEY_SIMPLEX, scale,
                    cv::Scalar(20, 20, 20), 2, cv::LINE_AA);
        const fs::path photo = out.path() / path_from_utf8("spoilt_" + name);
        ocr::testing::write_image(photo, testing::photographed(page, 3, 0.8, 3, 70), ".jpg", {cv::IMWRITE_JPEG_QUALITY, 90});

        const ocr::PageImage image = ocr::read_page_image(photo);
        const ocr::Reading reading = engine->read(image);
        ASSERT_TRUE(reading.detections);
        for (const ocr::Detection& d : *reading.detections) EXPECT_EQ(d.text.find(number), std::string::npos) << d.text;
        ASSERT_EQ(reading.codes, std::vector<std::string>{want.at("qr").get<std::string>()});
        const parser::InvoiceRecord r = parser::parse_page(*engine, image);
        EXPECT_EQ(r.invoice_no, number);
        EXPECT_EQ(r.date, want.at("date").get<std::string>());
        ASSERT_TRUE(r.total);
        EXPECT_EQ(std::llround(*r.total * 100), std::llround(want.at("total").get<double>() * 100));
        EXPECT_TRUE(r.figures.qr_read);
        ++spoilt;
    }
    EXPECT_EQ(spoilt, 3);
}

}  // namespace
}  // namespace tessavel
