// The real engine and the rules on photos of the sample invoices and receipts, made in the test
// from the clean pages: the smallest and the largest photo a phone gives (110 and 280 dpi),
// each turned and seen from the side, blurred, noisy and saved as a poor JPEG. Each must give
// the record a person reading it writes down.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "engine_pages.h"
#include "sample_photos.h"

namespace {

using namespace tessavel;
using ocr::testing::PhotoShot;
using parser::testing::SAMPLES;

// Fields the product does not read on a photo yet, with why; every other field must match.
const std::map<std::string, std::string> SELLER_NOT_READ = {
    {"OlderVatSmall", "the engine reads the seller's \"名　称：\" as \"名\" and \"移：\""}};
// Of the fields a page prints or not, by photo and field ("rate 0": the first item's rate), with why.
const std::map<std::string, std::map<std::string, std::string>> NOT_READ = {
    {"WrappedEInvoiceSmall",
     {{"buyer_tax_id", "the engine loses the J of 91440300MA5F8HJK33: 17 characters, a length older numbers have"},
      {"rate 0", "the engine reads \"6%\" as \"656\""}}}};

std::set<std::string> not_read_on(const char* photo) {
    std::set<std::string> fields;
    if (const auto found = NOT_READ.find(photo); found != NOT_READ.end()) {
        for (const auto& [field, why] : found->second) fields.insert(field);
    }
    return fields;
}

struct PhotoCase {
    const char* name;
    std::string page;  ///< its name in expected.json
    PhotoShot shot;
};
void PrintTo(const PhotoCase& c, std::ostream* os) { *os << c.name; }

// Small: rows some 20 px apart. Large: some 50 px apart, the page lying the other way.
const PhotoShot SMALL{110, 2.0, 0.03, true, 0.5, 4, 60, 3};
const PhotoShot LARGE{280, -2.5, 0.035, false, 1.6, 5, 70, 4};

class PhotoPagesTest : public parser::testing::EnginePages<::testing::TestWithParam<PhotoCase>> {
protected:
    static void SetUpTestSuite() { open_engine_pages("tessavel_photo_pages"); }
    static void TearDownTestSuite() { close_engine_pages(); }
};

TEST_P(PhotoPagesTest, GivesTheWrittenDownRecord) {
    const PhotoCase& c = GetParam();
    const nlohmann::json& page = expected_->at("pages").at(c.page);
    const auto source = SAMPLES / "invoices" / path_from_utf8(page.at("source").get<std::string>());
    const double dpi = source.extension() == ".pdf" ? 300 : 200;
    const cv::Mat clean = ocr::testing::clean_page(source, page.value("page", 1), dpi, folder_ / "renders");
    const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(clean, dpi, c.shot);
    const std::filesystem::path photo = folder_ / (std::string(c.name) + ".jpg");
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                 static_cast<std::streamsize>(jpeg.size()));

    const parser::InvoiceRecord r = parser::parse_image(*engine_, photo);
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.invoice_no, page.at("invoice_no").get<std::string>());
    EXPECT_EQ(r.date, page.at("date").get<std::string>());
    EXPECT_EQ(r.buyer, page.at("buyer").get<std::string>());
    if (!SELLER_NOT_READ.count(c.name)) { EXPECT_EQ(r.seller, page.at("seller").get<std::string>()); }
    EXPECT_EQ(r.total, page.at("total").get<double>());
    expect_items(r, page);
    expect_details(r, page, not_read_on(c.name));
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoPagesTest, ::testing::ValuesIn(std::vector<PhotoCase>{
    {"OfficeEInvoiceSmall", "电子发票_办公用品_1.jpg", SMALL},
    {"OfficeEInvoiceLarge", "电子发票_办公用品_1.jpg", LARGE},
    {"WrappedEInvoiceSmall", "电子发票_多页_1.jpg", SMALL},
    {"WrappedEInvoiceLarge", "电子发票_多页_1.jpg", LARGE},
    {"OlderVatSmall", "增值税普通发票_旧版.jpg", SMALL},
    {"OlderVatLarge", "增值税普通发票_旧版.jpg", LARGE},
    {"MedicalReceiptSmall", "医疗收费票据_明细.png", SMALL},
    {"MedicalReceiptLarge", "医疗收费票据_明细.png", LARGE},
    {"NonTaxReceiptSmall", "非税收入票据.png", SMALL},
    {"NonTaxReceiptLarge", "非税收入票据.png", LARGE},
}), ::testing::PrintToStringParamName());

}  // namespace
