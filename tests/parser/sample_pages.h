#pragma once
// The suites over the repository's sample pages: each has a scratch folder of its own and the
// records a person reading the pages wrote down (samples/expected.json), made once per suite.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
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

    static inline std::filesystem::path folder_;
    static inline nlohmann::json* expected_ = nullptr;
};

}  // namespace tessavel::parser::testing
