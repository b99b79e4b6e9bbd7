// Text layers that place every glyph by itself, letter-spaced (samples/letter_spaced: the first
// sample invoice as PDF and as OFD with one glyph per TextCode), read as the product reads them:
// the invoice's record is the one its normally set PDF gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "tests/run/whole_run.h"
#include "tests/support/temp_folder.h"

namespace tessavel::run {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Each call runs a fresh folder, so the normally set invoice and the spaced ones are never in one
// run and cannot be joined with each other. Samples keep their bare file names there; two of the
// same name would make `copy_file` throw.
std::vector<parser::InvoiceRecord> _records_of(const std::vector<std::string>& samples) {
    TempFolder folder;
    for (const std::string& sample : samples) {
        const fs::path from = path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/" + sample);
        fs::copy_file(from, folder.path() / from.filename());
    }
    return testing::run_whole(folder.path()).records;
}

// Numbers are compared exactly, without a tolerance, because both sides should come from the same
// printed text. File and source are left out since they differ by design; the file name appears in
// the messages instead.
void _expect_same(const parser::InvoiceRecord& got, const parser::InvoiceRecord& want) {
    EXPECT_EQ(got.invoice_no, want.invoice_no) << got.file;
    EXPECT_EQ(got.date, want.date) << got.file;
    EXPECT_EQ(got.buyer, want.buyer) << got.file;
    EXPECT_EQ(got.seller, want.seller) << got.file;
    EXPECT_EQ(got.buyer_tax_id, want.buyer_tax_id) << got.file;
    EXPECT_EQ(got.seller_tax_id, want.seller_tax_id) << got.file;
    EXPECT_EQ(got.invoice_type, want.invoice_type) << got.file;
    EXPECT_EQ(got.total, want.total) << got.file;
    EXPECT_EQ(got.figures.sum_row_amount, want.figures.sum_row_amount) << got.file;
    EXPECT_EQ(got.figures.sum_row_tax, want.figures.sum_row_tax) << got.file;
    EXPECT_EQ(got.ok, want.ok) << got.reason;
    // Fatal, because the loop below indexes both lists up to the wanted size.
    ASSERT_EQ(got.items.size(), want.items.size()) << got.file;
    for (std::size_t i = 0; i < want.items.size(); ++i) {
        const parser::LineItem& a = got.items[i];
        const parser::LineItem& b = want.items[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.model, b.model);
        EXPECT_EQ(a.unit, b.unit);
        EXPECT_EQ(a.qty, b.qty);
        EXPECT_EQ(a.unit_price, b.unit_price);
        EXPECT_EQ(a.amount, b.amount);
        EXPECT_EQ(a.rate, b.rate);
        EXPECT_EQ(a.tax, b.tax);
    }
}

TEST(LetterSpacedTextLayers, GiveTheRecordOfTheNormallySetInvoice) {
    const std::vector<parser::InvoiceRecord> normal = _records_of({"invoices/电子发票_办公用品.pdf"});
    ASSERT_EQ(normal.size(), 1u);
    // The reference has to be a recognised invoice first; otherwise two records that failed alike
    // would compare as equal.
    ASSERT_TRUE(normal[0].ok) << normal[0].reason;
    const std::vector<parser::InvoiceRecord> spaced =
        _records_of({"letter_spaced/电子发票_逐字.pdf", "letter_spaced/电子发票_逐字.ofd"});
    // The PDF and the OFD must each give a record of their own, or the loop below could pass with
    // one of them unchecked.
    ASSERT_EQ(spaced.size(), 2u);
    for (const parser::InvoiceRecord& r : spaced) _expect_same(r, normal[0]);
}

}  // namespace
}  // namespace tessavel::run
