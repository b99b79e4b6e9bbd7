// The real PDF preparation, the real engine and the rules on the repository's sample pages: each
// page gives the record a person reading it writes down (samples/expected.json).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "common/input_files.h"
#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "sample_pages.h"

namespace {

using namespace tessavel;
using parser::InvoiceRecord;
using parser::testing::SAMPLES;

class SamplePagesTest : public parser::testing::SamplePages<> {
protected:
    static void SetUpTestSuite() {
        open_samples("tessavel_parser_samples");
        // The samples are copied so the repository's folder is never written to.
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(SAMPLES / "invoices", folder_);
        std::filesystem::copy(SAMPLES / "ofd", folder_);
        const prepare::PrepareResult prepared = prepare::prepare(folder_, true);
        auto engine = ocr::create_engine();
        records_ = new std::map<std::string, InvoiceRecord>;
        std::error_code ec;
        const std::vector<std::string> names = list_image_names(prepared.work_dir, ec);
        if (ec) throw std::system_error(ec, "the work folder cannot be listed");
        for (const std::string& name : names) {
            (*records_)[name] = parser::parse_image(*engine, prepared.work_dir / path_from_utf8(name));
        }
    }
    static void TearDownTestSuite() {
        delete records_;
        close_samples();
    }

    static inline std::map<std::string, InvoiceRecord>* records_ = nullptr;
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
        expect_items(r, page);
    }
}

// The fields beside the six above, which a page prints or not: where it prints none, none is
// found.
TEST_F(SamplePagesTest, EveryPageGivesItsTypeCodesTaxNumbersAndLineDetails) {
    for (const auto& [name, page] : expected_->at("pages").items()) {
        if (page.contains("expected_reason")) continue;
        SCOPED_TRACE(name);
        expect_details(records_->at(name), page);
    }
}

}  // namespace
