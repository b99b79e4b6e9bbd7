// The real PDF preparation, the real engine and the rules on the repository's sample pages: each
// page gives the record a person reading it writes down (samples/expected.json).

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/input_files.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using parser::InvoiceRecord;

const std::filesystem::path SAMPLES = path_from_utf8(TESSAVEL_SAMPLES_DIR);

class SamplePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The samples are copied so the repository's folder is never written to.
        folder_ = tessavel::testing::unique_temp_path("tessavel_parser_samples");
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(SAMPLES / "invoices", folder_);
        std::filesystem::copy(SAMPLES / "ofd", folder_);
        const prepare::PrepareResult prepared = prepare::prepare(folder_, true);
        auto engine = ocr::create_engine();
        records_ = new std::map<std::string, InvoiceRecord>;
        for (const auto& entry : std::filesystem::directory_iterator(prepared.work_dir)) {
            const std::string name = file_name_utf8(entry.path());
            if (is_image_name(name)) (*records_)[name] = parser::parse_image(*engine, entry.path());
        }
        std::ifstream in(SAMPLES / "expected.json");
        expected_ = new nlohmann::json(nlohmann::json::parse(in));
    }
    static void TearDownTestSuite() {
        delete records_;
        delete expected_;
        std::filesystem::remove_all(folder_);
    }

    static inline std::filesystem::path folder_;
    static inline std::map<std::string, InvoiceRecord>* records_ = nullptr;
    static inline nlohmann::json* expected_ = nullptr;
};

TEST_F(SamplePagesTest, EveryPageGivesTheWrittenDownRecord) {
    ASSERT_FALSE(expected_->at("pages").empty());
    for (const auto& [name, page] : expected_->at("pages").items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(records_->count(name)) << "page not prepared";
        const InvoiceRecord& r = records_->at(name);
        const std::string reason = page.value("expected_reason", std::string());
        EXPECT_EQ(r.reason, reason);
        EXPECT_EQ(r.ok, reason.empty());
        if (!reason.empty()) continue;  // an unrecognised page: only why matters
        EXPECT_EQ(r.invoice_no, page.at("invoice_no").get<std::string>());
        EXPECT_EQ(r.date, page.at("date").get<std::string>());
        EXPECT_EQ(r.buyer, page.at("buyer").get<std::string>());
        EXPECT_EQ(r.seller, page.at("seller").get<std::string>());
        ASSERT_TRUE(r.total.has_value());
        EXPECT_EQ(*r.total, page.at("total").get<double>());
        const auto& items = page.at("items");
        ASSERT_EQ(r.items.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(r.items[i].name, items[i].at("name").get<std::string>()) << i;
            EXPECT_EQ(r.items[i].qty, items[i].at("qty").get<std::string>()) << i;
            EXPECT_EQ(r.items[i].amount, items[i].at("amount").get<double>()) << i;
        }
    }
}

std::optional<double> number_or_none(const nlohmann::json& value) {
    return value.is_null() ? std::nullopt : std::optional<double>(value.get<double>());
}

// The fields beside the six above, which a page prints or not: where it prints none, none is
// found. The recogniser drops the space inside a spec ("A4 70g" is read "A470g"), so a spec is
// held without whitespace.
TEST_F(SamplePagesTest, EveryPageGivesItsTypeCodesTaxNumbersAndLineDetails) {
    for (const auto& [name, page] : expected_->at("pages").items()) {
        if (page.contains("expected_reason")) continue;
        SCOPED_TRACE(name);
        const InvoiceRecord& r = records_->at(name);
        EXPECT_EQ(r.invoice_type, page.at("type").get<std::string>());
        EXPECT_EQ(r.invoice_code, page.at("code").get<std::string>());
        EXPECT_EQ(r.check_code, page.at("check_code").get<std::string>());
        EXPECT_EQ(r.buyer_tax_id, page.at("buyer_tax_id").get<std::string>());
        EXPECT_EQ(r.seller_tax_id, page.at("seller_tax_id").get<std::string>());
        EXPECT_EQ(r.figures.sum_row_amount, number_or_none(page.at("amount_sum")));
        EXPECT_EQ(r.figures.sum_row_tax, number_or_none(page.at("tax_sum")));
        const auto& items = page.at("items");
        ASSERT_EQ(r.items.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(remove_whitespace(r.items[i].spec), remove_whitespace(items[i].at("spec").get<std::string>())) << i;
            EXPECT_EQ(r.items[i].unit, items[i].at("unit").get<std::string>()) << i;
            EXPECT_EQ(r.items[i].unit_price, number_or_none(items[i].at("unit_price"))) << i;
            EXPECT_EQ(r.items[i].rate, number_or_none(items[i].at("rate"))) << i;
            EXPECT_EQ(r.items[i].tax, number_or_none(items[i].at("tax"))) << i;
        }
    }
}

}  // namespace
