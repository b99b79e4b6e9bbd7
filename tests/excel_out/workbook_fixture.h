/*
 * Gives each workbook test its own empty folder and a path for the workbook in it, and removes the
 * folder afterwards. Tests build records, export them to that path, and read cells back through
 * helpers that report a wrong type or a missing cell as a test failure. Whole-folder snapshots and
 * raw file bytes serve the tests that must show nothing changed.
 */
#pragma once
// A scratch folder per test, and the records and read-back helpers the workbook tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "excel_out/export_excel.h"
#include "excel_out/workbook_reader.h"
#include "parser/invoice_fields.h"
#include "tests/support/remove_tree.h"
#include "tests/support/unique_temp.h"

namespace tessavel::excel_out::testing {

// Every record gets the same invoice number, date, buyer and seller, so a test that needs them to
// differ must set them itself. `ok` is true even when there are no items or no total.
inline parser::InvoiceRecord make_record(std::string file, std::vector<parser::LineItem> items,
                                         std::optional<double> total) {
    parser::InvoiceRecord record;
    record.file = std::move(file);
    record.invoice_no = "24312000000012345678";
    record.date = "2024-05-06";
    record.buyer = "甲公司";
    record.seller = "乙公司";
    record.items = std::move(items);
    record.total = total;
    record.ok = true;
    return record;
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on. Binary mode keeps line feeds unchanged on Windows.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, with no error.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The cell at `ref`, failing the test when it is missing.
inline const ReadCell& cell_at(const ReadSheet& sheet, const std::string& ref) {
    const ReadCell* cell = sheet.cell(ref);
    if (!cell) {
        ADD_FAILURE() << "no cell " << ref;
        // Static, so the returned reference stays valid after the call and the test can carry on
        // after the recorded failure.
        static const ReadCell none;
        return none;
    }
    return *cell;
}

inline double number_at(const ReadSheet& sheet, const std::string& ref) {
    const ReadCell& cell = cell_at(sheet, ref);
    EXPECT_EQ(cell.type, "n") << ref;
    EXPECT_TRUE(cell.has_value) << ref;
    // The expectations above do not stop the function, so text that is not a number makes `stod`
    // throw, which also fails the test.
    return std::stod(cell.value);
}

// Accepts both ways a workbook stores text, in the shared string table or inline in the cell.
inline std::string text_at(const ReadSheet& sheet, const std::string& ref) {
    const ReadCell& cell = cell_at(sheet, ref);
    EXPECT_TRUE(cell.type == "s" || cell.type == "inlineStr") << ref << " is " << cell.type;
    return cell.value;
}

// The cell itself must exist, for instance to carry a border; a missing cell fails just like a
// filled one.
inline void expect_empty(const ReadSheet& sheet, const std::string& ref) {
    const ReadCell& cell = cell_at(sheet, ref);
    EXPECT_FALSE(cell.has_value) << ref << " holds " << cell.value;
}

/// Every entry below `dir` with the contents of the files, to show that nothing changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        entries[entry.path().string()] = entry.is_regular_file() ? slurp(entry.path()) : "<folder>";
    }
    return entries;
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            // Names of parameterised tests contain slashes, as in Cases/UnwritableTargetTest,
            // which would otherwise turn the folder name into nested paths.
            if (c == '/') c = '_';
        }
        dir = tessavel::testing::unique_temp_path("tsv_excel_" + name);
        // Clears whatever an interrupted run may have left under the same name, since stray
        // entries would upset `stray_files` and `snapshot`.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        out = dir / "Tessavel.xlsx";
    }
    void TearDown() override { tessavel::testing::remove_tree(dir); }

    /// Names in the folder other than the workbook (temporary files left behind, say).
    std::vector<std::string> stray_files() const {
        std::vector<std::string> names;
        // Looks at the top level only and does not descend into folders.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path() != out) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path dir;
    // Only a path: nothing exists here until a test writes it.
    std::filesystem::path out;
};

}  // namespace tessavel::excel_out::testing
