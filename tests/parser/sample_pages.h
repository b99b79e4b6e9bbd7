#pragma once
// The suites over the repository's sample pages: each has a scratch folder of its own and the
// records a person reading the pages wrote down (samples/expected.json), made once per suite.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "parser/invoice_fields.h"
#include "tests/support/unique_temp.h"

namespace tessavel::parser::testing {

inline const std::filesystem::path SAMPLES = path_from_utf8(TESSAVEL_SAMPLES_DIR);

/// A fixture base for one suite; Base is ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test>
class SamplePages : public Base {
protected:
    /// Picks the suite's scratch folder (not made: the suite makes it its own way) and reads
    /// the written-down records. Call from SetUpTestSuite.
    static void open_samples(const std::string& folder_stem) {
        folder_ = tessavel::testing::unique_temp_path(folder_stem);
        std::ifstream in(SAMPLES / "expected.json");
        expected_ = new nlohmann::json(nlohmann::json::parse(in));
    }
    /// Call from TearDownTestSuite.
    static void close_samples() {
        delete expected_;
        expected_ = nullptr;
        std::filesystem::remove_all(folder_);
    }

    /// The record's items are the page's written-down items, one by one.
    static void expect_items(const InvoiceRecord& record, const nlohmann::json& page) {
        const auto& items = page.at("items");
        ASSERT_EQ(record.items.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(record.items[i].name, items[i].at("name").get<std::string>()) << i;
            EXPECT_EQ(record.items[i].qty, items[i].at("qty").get<std::string>()) << i;
            EXPECT_EQ(record.items[i].amount, items[i].at("amount").get<double>()) << i;
        }
    }

    /// The fields beside the six that a page prints or not, "" or none where it prints none. The
    /// recogniser drops the space inside a model ("A4 70g" is read "A470g"), so a model is held
    /// without whitespace. `not_read` names fields left out: "buyer_tax_id", "rate 0" (the first
    /// item's rate).
    static void expect_details(const InvoiceRecord& record, const nlohmann::json& page,
                               const std::set<std::string>& not_read = {}) {
        const auto number_or_none = [](const nlohmann::json& v) {
            return v.is_null() ? std::nullopt : std::optional<double>(v.get<double>());
        };
        const auto read = [&](const std::string& field) { return !not_read.count(field); };
        EXPECT_EQ(record.invoice_type, page.at("type").get<std::string>());
        EXPECT_EQ(record.invoice_code, page.at("code").get<std::string>());
        EXPECT_EQ(record.check_code, page.at("check_code").get<std::string>());
        if (read("buyer_tax_id")) { EXPECT_EQ(record.buyer_tax_id, page.at("buyer_tax_id").get<std::string>()); }
        if (read("seller_tax_id")) { EXPECT_EQ(record.seller_tax_id, page.at("seller_tax_id").get<std::string>()); }
        EXPECT_EQ(record.figures.sum_row_amount, number_or_none(page.at("amount_sum")));
        EXPECT_EQ(record.figures.sum_row_tax, number_or_none(page.at("tax_sum")));
        const auto& items = page.at("items");
        ASSERT_EQ(record.items.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const parser::LineItem& item = record.items[i];
            EXPECT_EQ(remove_whitespace(item.model), remove_whitespace(items[i].at("model").get<std::string>())) << i;
            EXPECT_EQ(item.unit, items[i].at("unit").get<std::string>()) << i;
            EXPECT_EQ(item.unit_price, number_or_none(items[i].at("unit_price"))) << i;
            if (read("rate " + std::to_string(i))) { EXPECT_EQ(item.rate, number_or_none(items[i].at("rate"))) << i; }
            EXPECT_EQ(item.tax, number_or_none(items[i].at("tax"))) << i;
        }
    }

    static inline std::filesystem::path folder_;
    static inline nlohmann::json* expected_ = nullptr;
};

}  // namespace tessavel::parser::testing
