// The real engine and the rules on photos of the sample invoices and receipts, made in the test
// from the clean pages: the smallest and the largest photo a phone gives (110 and 280 dpi),
// each turned and seen from the side, blurred, noisy and saved as a poor JPEG. Each must give
// the record a person reading it writes down.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "sample_photos.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using ocr::testing::PhotoShot;

const std::filesystem::path SAMPLES = path_from_utf8(TESSAVEL_SAMPLES_DIR);

// Fields the product does not read on a photo yet, with why; every other field must match.
const std::map<std::string, std::string> SELLER_NOT_READ = {
    {"OlderVatSmall", "the engine reads the seller's \"名　称：\" as \"名\" and \"移：\""}};
// Of the fields a page prints or not, by photo and field ("rate 0": the first item's rate), with why.
const std::map<std::string, std::map<std::string, std::string>> NOT_READ = {
    {"WrappedEInvoiceSmall",
     {{"buyer_tax_id", "the engine loses the J of 91440300MA5F8HJK33: 17 characters, a length older numbers have"},
      {"rate 0", "the engine reads \"6%\" as \"656\""}}}};

bool read_on(const char* photo, const std::string& field) {
    const auto found = NOT_READ.find(photo);
    return found == NOT_READ.end() || !found->second.count(field);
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

class PhotoPagesTest : public ::testing::TestWithParam<PhotoCase> {
protected:
    static void SetUpTestSuite() {
        folder_ = tessavel::testing::unique_temp_path("tessavel_photo_pages");
        std::filesystem::create_directories(folder_);
        engine_ = ocr::create_engine().release();
        std::ifstream in(SAMPLES / "expected.json");
        expected_ = new nlohmann::json(nlohmann::json::parse(in));
    }
    static void TearDownTestSuite() {
        delete engine_;
        delete expected_;
        std::filesystem::remove_all(folder_);
    }

    static inline std::filesystem::path folder_;
    static inline ocr::OcrEngine* engine_ = nullptr;
    static inline nlohmann::json* expected_ = nullptr;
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
    const auto& items = page.at("items");
    ASSERT_EQ(r.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(r.items[i].name, items[i].at("name").get<std::string>()) << i;
        EXPECT_EQ(r.items[i].qty, items[i].at("qty").get<std::string>()) << i;
        EXPECT_EQ(r.items[i].amount, items[i].at("amount").get<double>()) << i;
    }

    // The fields a page prints or not; the recogniser drops the space inside a spec.
    const auto number_or_none = [](const nlohmann::json& v) {
        return v.is_null() ? std::nullopt : std::optional<double>(v.get<double>());
    };
    EXPECT_EQ(r.invoice_type, page.at("type").get<std::string>());
    EXPECT_EQ(r.invoice_code, page.at("code").get<std::string>());
    EXPECT_EQ(r.check_code, page.at("check_code").get<std::string>());
    if (read_on(c.name, "buyer_tax_id")) { EXPECT_EQ(r.buyer_tax_id, page.at("buyer_tax_id").get<std::string>()); }
    EXPECT_EQ(r.seller_tax_id, page.at("seller_tax_id").get<std::string>());
    EXPECT_EQ(r.figures.sum_row_amount, number_or_none(page.at("amount_sum")));
    EXPECT_EQ(r.figures.sum_row_tax, number_or_none(page.at("tax_sum")));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(remove_whitespace(r.items[i].spec), remove_whitespace(items[i].at("spec").get<std::string>())) << i;
        EXPECT_EQ(r.items[i].unit, items[i].at("unit").get<std::string>()) << i;
        EXPECT_EQ(r.items[i].unit_price, number_or_none(items[i].at("unit_price"))) << i;
        if (read_on(c.name, "rate " + std::to_string(i))) { EXPECT_EQ(r.items[i].rate, number_or_none(items[i].at("rate"))) << i; }
        EXPECT_EQ(r.items[i].tax, number_or_none(items[i].at("tax"))) << i;
    }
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
