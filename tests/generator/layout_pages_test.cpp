// The varied pages are only worth measuring on when each is what its truth says: the same seed
// must draw the same bytes (so a split is the same pages on every run), and every page's truth
// must add up the way an invoice does and be what the page prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "ocr/ppocr_engine.h"
#include "ocr/qr_reader.h"
#include "parser/qr_payload.h"
#include "parser/tax_id.h"
#include "prepare/prepare.h"
#include "tests/ocr/image_io.h"
#include "tests/generator/layout_pages_run.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "textlayer/page_reader.h"

namespace tessavel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Maps each name to its bytes alone and leaves out the rest of the snapshot's state, so comparing
// two of these maps compares names and contents and nothing else.
std::map<std::string, std::string> _files(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& [name, state] : testing::snapshot(folder)) out[name] = state.bytes;
    return out;
}

// Rounds instead of truncating because a double can sit just below its cent: 0.29 * 100 is
// 28.999999999999996, which a cast would turn into 28. The sums below then compare exactly, as
// integers.
long long _cents(const json& money) { return std::llround(money.get<double>() * 100); }

// "12.75" in hundredths of the unit, and the number of decimals it has.
std::pair<long long, int> _quantity(const std::string& qty) {
    // The whole number returned counts units of the last printed decimal, so it means nothing
    // without the second value: "12.75" gives 1275 and 2, "12.5" gives 125 and 1, "2" gives 2 and
    // 0.
    const std::size_t dot = qty.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(qty.size() - dot - 1);
    std::string digits = qty;
    if (dot != std::string::npos) digits.erase(dot, 1);
    return {std::stoll(digits), decimals};
}

// Adding half the denominator before the integer division rounds halves up: 125 over 10 is 130 /
// 10 = 13, and 124 over 10 is 129 / 10 = 12. This holds for numerators of zero or more, since the
// division truncates towards zero.
long long _half_up(long long numerator, long long denominator) { return (numerator + denominator / 2) / denominator; }

TEST(LayoutPages, TheSameSeedDrawsTheSameBytesWhateverElseIsDrawn) {
    testing::TempFolder a("a"), b("b"), single("single");
    testing::draw_layout_pages("tuning", 3, 2, a.path());
    testing::draw_layout_pages("tuning", 3, 2, b.path());
    // Page 4 is also the second page of the range drawn above, so its bytes here show whether a
    // page depends on the pages drawn before it.
    testing::draw_layout_pages("tuning", 4, 1, single.path());
    const auto first = _files(a.path());
    EXPECT_EQ(first, _files(b.path()));
    // 3 kinds × 2 pages: clean and photo each, the e-invoices' PDFs, the truth.
    EXPECT_EQ(first.size(), 3u * 2 * 2 + 2 + 1);
    for (const auto& [name, bytes] : _files(single.path())) {
        // The truth covers the whole run, so the one of a single page cannot match the one of two
        // pages.
        if (name == "truth.json") continue;
        ASSERT_TRUE(first.count(name)) << name;
        // Compared inside EXPECT_TRUE so that a difference reports the name and does not dump two
        // whole files.
        EXPECT_TRUE(first.at(name) == bytes) << name << " differs when drawn alone";
    }
}

TEST(LayoutPages, TheSplitsDrawOtherPagesFromDisjointSeeds) {
    testing::TempFolder tuning("tuning"), validation("validation");
    testing::draw_layout_pages("tuning", 0, 2, tuning.path());
    testing::draw_layout_pages("validation", 0, 2, validation.path());
    // A copy, not a reference: the parsed document is a temporary that is gone after this
    // statement.
    const json t = testing::layout_truth(tuning.path()).at("pages");
    const json v = testing::layout_truth(validation.path()).at("pages");
    std::set<std::string> numbers;
    for (const auto& [name, page] : t.items()) {
        EXPECT_FALSE(v.contains(name)) << name;
        // A set, because only a number shared between the splits is a failure; one repeated within
        // a split is not.
        numbers.insert(page.at("invoice_no").get<std::string>());
    }
    for (const auto& [name, page] : v.items()) EXPECT_FALSE(numbers.count(page.at("invoice_no").get<std::string>())) << name;
    // Run directly, since draw_layout_pages would turn the failure into an exception and lose the
    // exit code that is checked here.
    EXPECT_EQ(testing::run_program({LAYOUT_PAGES_EXE, "--split", "other", "--out", path_to_utf8(tuning.path())}).exit_code, 2);
}

TEST(LayoutPages, EveryPagesTruthAddsUpAndIsPrintedOnIt) {
    testing::TempFolder out("pages");
    testing::draw_layout_pages("tuning", 10, 4, out.path());
    const json truth = testing::layout_truth(out.path());
    std::set<std::string> kinds;
    int pages = 0;
    for (const auto& [name, page] : truth.at("pages").items()) {
        SCOPED_TRACE(name);
        ++pages;
        const std::string source = page.at("source").get<std::string>();
        EXPECT_TRUE(fs::exists(out.path() / path_from_utf8(source)));
        // An empty seller tax number is what marks a receipt, and it decides below whether rates,
        // taxes and tax numbers are expected.
        const bool receipt = page.at("seller_tax_id").get<std::string>().empty();
        kinds.insert(page.at("type").get<std::string>());
        const json& items = page.at("items");
        ASSERT_GE(items.size(), 1u);
        ASSERT_LE(items.size(), 8u);
        long long amounts = 0, taxes = 0;
        for (const json& item : items) {
            const auto [qty, decimals] = _quantity(item.at("qty").get<std::string>());
            // Undoes the scaling of _quantity. Anything beyond one decimal counts as two, so a
            // quantity printed with three decimals would fail the next check.
            const long long scale = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
            const long long amount = _cents(item.at("amount"));
            // The product is taken in whole numbers and rounded once: 3.33 times "12.5" is 333 *
            // 125 = 41625, over 10 gives 4163, which is 41.63.
            EXPECT_EQ(amount, _half_up(_cents(item.at("unit_price")) * qty, scale)) << item.dump();
            amounts += amount;
            if (receipt) {
                EXPECT_TRUE(item.at("rate").is_null());
                continue;
            }
            const long long rate_pct = std::llround(item.at("rate").get<double>() * 100);
            EXPECT_TRUE(std::set<long long>({0, 1, 3, 6, 9, 13}).count(rate_pct)) << rate_pct;
            EXPECT_EQ(_cents(item.at("tax")), _half_up(amount * rate_pct, 100)) << item.dump();
            // Tax is rounded per item and then added up, so the page's tax must equal the sum of
            // the rounded items, which can differ by cents from the rate applied to the whole
            // amount.
            taxes += _cents(item.at("tax"));
        }
        EXPECT_EQ(_cents(page.at("amount_sum")), amounts);
        if (receipt) {
            EXPECT_TRUE(page.at("tax_sum").is_null());
            EXPECT_EQ(_cents(page.at("total")), amounts);
        } else {
            EXPECT_EQ(_cents(page.at("tax_sum")), taxes);
            EXPECT_EQ(_cents(page.at("total")), amounts + taxes);
            EXPECT_TRUE(parser::check_character_holds(page.at("seller_tax_id").get<std::string>()));
            EXPECT_TRUE(parser::check_character_holds(page.at("buyer_tax_id").get<std::string>()));
        }
        // The number and the total stand among the page's printed texts (the total with its
        // thousands commas, which are dropped here).
        const auto texts = page.at("texts").get<std::vector<std::string>>();
        const std::string number = page.at("invoice_no").get<std::string>();
        char total[32];
        // Two fixed decimals, so that a total of 42.6 is looked for as 42.60.
        std::snprintf(total, sizeof total, "%.2f", page.at("total").get<double>());
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(number) != std::string::npos; }));
        // The text is taken by value because the commas are erased from it.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ','), t.end());
            return t.find(total) != std::string::npos;
        }));
    }
    // Clean and photo of each of the 12 documents, and the 4 e-invoices from their PDFs.
    EXPECT_EQ(pages, 12 * 2 + 4);
    EXPECT_GE(kinds.size(), 3u);  // 电子发票（普通发票）, 增值税普通发票 and at least one kind of receipt
}

// The invoices print their QR code as the issuing software writes it: the same number, date,
// code, check code and amount as the page's truth, decoded by the reader the product uses.
TEST(LayoutPages, TheInvoicesQrCodeDecodesToItsTruthAndReceiptsPrintNone) {
    testing::TempFolder out("pages");
    testing::draw_layout_pages("tuning", 20, 4, out.path());
    const json truth = testing::layout_truth(out.path()).at("pages");
    int invoices = 0, receipts = 0;
    for (const auto& [name, page] : truth.items()) {
        // Only the clean drawings are decoded; photos and the pages from PDFs are passed over.
        if (name.find("_clean.png") == std::string::npos) continue;
        SCOPED_TRACE(name);
        const std::vector<std::string> codes = ocr::read_qr_codes(ocr::testing::read_image(out.path() / path_from_utf8(name)));
        if (page.at("seller_tax_id").get<std::string>().empty()) {
            EXPECT_FALSE(page.contains("qr"));
            EXPECT_TRUE(codes.empty());
            ++receipts;
            continue;
        }
        ++invoices;
        ASSERT_TRUE(page.contains("qr"));
        const std::string printed = page.at("qr").get<std::string>();
        // Comparing whole vectors also demands that exactly one code is found.
        EXPECT_EQ(codes, std::vector<std::string>{printed});
        const std::optional<parser::InvoiceQr> qr = parser::parse_invoice_qr(printed);
        ASSERT_TRUE(qr) << printed;
        EXPECT_EQ(qr->number, page.at("invoice_no").get<std::string>());
        EXPECT_EQ(qr->date, page.at("date").get<std::string>());
        EXPECT_EQ(qr->code, page.at("code").get<std::string>());
        EXPECT_EQ(qr->check_code, page.at("check_code").get<std::string>());
        EXPECT_EQ(parser::invoice_type_of_qr_kind(qr->kind), page.at("type").get<std::string>());
        // The kind of code decides whether its amount is the total with tax or the sum before tax,
        // so the truth's field is chosen to match.
        const char* amount = parser::qr_amount_includes_tax(qr->kind) ? "total" : "amount_sum";
        EXPECT_EQ(std::llround(qr->amount * 100), _cents(page.at(amount))) << amount;
    }
    // Four pages of each of three kinds: two kinds are invoices, one is receipts.
    EXPECT_EQ(invoices, 8);
    EXPECT_EQ(receipts, 4);
}

TEST(LayoutPages, TheEInvoicesTextLayerHoldsItsCharactersNotRadicalsNorTheSeal) {
    testing::TempFolder out("pages");
    testing::draw_layout_pages("validation", 0, 3, out.path());
    // The PDFs get a folder of their own so that the preparation does not also take in the drawn
    // images and the truth. The folder's name has no extension, so the loop below passes over it.
    fs::path folder = out.path() / "pdf";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.path().extension() == ".pdf") fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    const prepare::PrepareResult prepared = prepare::prepare(folder);
    ASSERT_TRUE(prepared.failed.empty());
    textlayer::PageReader reader([] { return ocr::create_engine(); });
    const json truth = testing::layout_truth(out.path()).at("pages");
    int read = 0;
    for (const auto& [name, page] : truth.items()) {
        if (fs::path(page.at("source").get<std::string>()).extension() != ".pdf") continue;
        SCOPED_TRACE(name);
        // The page is looked up under its name in the truth, so the preparation must name a PDF's
        // page exactly as the truth does.
        const ocr::Reading r = reader.read(ocr::read_page_image(prepared.work_dir / path_from_utf8(name)));
        // Stops here if the text was recognised from the image, because the checks below would
        // then say nothing about the text layer.
        ASSERT_EQ(r.source, ocr::ReadSource::text_layer);
        std::string text;
        // Joined without separators, so a number split over neighbouring detections is still
        // found.
        for (const ocr::Detection& d : *r.detections) text += d.text;
        for (const char* key : {"invoice_no", "buyer_tax_id", "seller_tax_id"})
            EXPECT_NE(text.find(page.at(key).get<std::string>()), std::string::npos) << key;
        // This range holds the CJK radicals, which look like ordinary characters but compare
        // unequal: U+2F64 looks like 用, which is U+7528.
        for (char32_t c : decode_utf8(text)) EXPECT_FALSE(c >= 0x2E80 && c <= 0x2FDF) << "radical U+" << std::hex << int(c);
        // The seller's seal is an image on a real PDF: its words are in no text layer.
        EXPECT_EQ(text.find("发票专用章"), std::string::npos);
        ++read;
    }
    // Without this count the test would pass even if the loop had skipped every page.
    EXPECT_EQ(read, 3);
}

}  // namespace
}  // namespace tessavel
