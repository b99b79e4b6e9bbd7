// Invoices whose lines stand on national-form lists of goods (samples/lists, drawn by the
// sample generator with what they state), run as the product runs them: as PDFs with their
// text layer, as 200-dpi renders and as phone photos read by the real engine.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "checks/finding.h"
#include "common/utf8_path.h"
#include "excel_out/workbook_reader.h"
#include "parser/reasons.h"
#include "run/goods_list_merge.h"
#include "run/run_end.h"
#include "sample_photos.h"
#include "sample_render.h"
#include "tests/run/whole_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::run {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A set is a folder with its PDFs under pdf and the facts about them in expected.json.
fs::path _set(const std::string& seed) { return path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/lists/" + seed); }

// In `files` the invoice's own file comes first. Where the list is a file of its own, it is the
// second entry.
struct ListedInvoice {
    std::string number;
    std::vector<std::string> files;
    std::vector<parser::LineItem> lines;
};

// `at` throws on a missing key and `parse` on an unreadable file, so a damaged set fails the test
// instead of giving an empty expectation that anything would meet.
std::vector<ListedInvoice> _expected(const std::string& seed) {
    std::ifstream in(_set(seed) / "expected.json");
    const auto json = nlohmann::json::parse(in);
    std::vector<ListedInvoice> out;
    for (const auto& inv : json.at("invoices")) {
        ListedInvoice l{inv.at("invoice_no"), inv.at("files"), {}};
        for (const auto& line : inv.at("lines")) {
            parser::LineItem item{line.at("name"), line.at("qty"), line.at("amount")};
            item.tax = line.at("tax").get<double>();
            item.model = line.at("model");
            item.unit = line.at("unit");
            item.unit_price = line.at("unit_price").get<double>();
            item.rate = line.at("rate").get<double>();
            item.seq = line.at("seq").get<int>();
            l.lines.push_back(std::move(item));
        }
        out.push_back(std::move(l));
    }
    return out;
}

struct RunResult {
    std::vector<parser::InvoiceRecord> records;
    std::vector<checks::Finding> findings;
    fs::path workbook;
};

// The folder stays the caller's, so a test can still open the workbook after the run while the
// folder exists.
RunResult _run(const TempFolder& folder) {
    testing::WholeRun run = testing::run_whole(folder.path());
    return {std::move(run.records), std::move(run.close.findings), run.workbook};
}

// Pages of a goods list carry the number of their invoice too, so the kind is tested as well as
// the number. The pointer leads into `run.records` and is valid as long as `run` is; it is null
// when no invoice has the number.
const parser::InvoiceRecord* _invoice(const RunResult& run, const std::string& number) {
    for (const auto& r : run.records) {
        if (r.kind == parser::PageKind::invoice && r.invoice_no == number) return &r;
    }
    return nullptr;
}

// Two absent values agree, and one absent value does not agree with a present one. `!a` is tested
// before the dereference. The tolerance is half a cent: 12.34 and 12.344 agree, 12.34 and 12.35 do
// not.
bool _near(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || std::fabs(*a - *b) < 0.005);
}

// Texts, the quantity and the sequence number must match exactly; amount, tax, unit price and rate
// go by the tolerance. A rate of 0.13 read as 0.09 is off by 0.04 and fails.
bool _same_line(const parser::LineItem& got, const parser::LineItem& want) {
    return got.name == want.name && got.qty == want.qty && std::fabs(got.amount - want.amount) < 0.005 &&
           _near(got.tax, want.tax) && got.model == want.model && got.unit == want.unit &&
           _near(got.unit_price, want.unit_price) && _near(got.rate, want.rate) && got.seq == want.seq;
}

// How many of the invoice's lines came out right in their place.
int _lines_right(const parser::InvoiceRecord& invoice, const ListedInvoice& want) {
    // Lines are compared by position up to the end of the shorter list, so a dropped line makes
    // those after it count as wrong: A, C against A, B, C gives 1. Surplus lines at the end go
    // unnoticed here, which is why the callers compare the sizes first.
    int right = 0;
    for (std::size_t i = 0; i < want.lines.size() && i < invoice.items.size(); ++i) right += _same_line(invoice.items[i], want.lines[i]);
    return right;
}

void _copy_pdfs(const std::string& seed, const TempFolder& folder) {
    for (const auto& entry : fs::directory_iterator(_set(seed) / "pdf")) fs::copy_file(entry.path(), folder.path() / entry.path().filename());
}

// Counts by rendering page after page until the renderer throws: with three pages, page 4 throws
// and the count is 3. An exception on page 1 gives 0. Exceptions other than `std::runtime_error`
// pass through to the test.
int _page_count(const fs::path& pdf) {
    int n = 0;
    try {
        while (true) {
            // The image is thrown away, so a very low resolution keeps the counting cheap.
            ocr::testing::render_pdf_page(pdf, n + 1, 10);
            ++n;
        }
    } catch (const std::runtime_error&) {
    }
    return n;
}

enum class Form { render, photo };

// Every page of the set's PDFs as its own image: a render, or a photo of the render.
void _write_images(const std::string& seed, const TempFolder& folder, Form form) {
    // One value serves the render and the shot, so the photo is told the resolution its page
    // really has.
    constexpr double DPI = 200;
    ocr::testing::PhotoShot shot;
    shot.dpi = DPI;
    shot.tilt_degrees = 1.2;
    shot.perspective = 0.015;
    shot.jpeg_quality = 70;
    for (const auto& entry : fs::directory_iterator(_set(seed) / "pdf")) {
        const int pages = _page_count(entry.path());
        for (int p = 1; p <= pages; ++p) {
            const cv::Mat page = ocr::testing::render_pdf_page(entry.path(), p, DPI);
            // Pages get the stem and their number, so page 2 of a.pdf becomes a_2.jpg and pages of
            // one document do not overwrite each other. The stem goes through UTF-8 because the
            // names may be Chinese.
            const fs::path out = folder.path() / path_from_utf8(path_to_utf8(entry.path().stem()) + "_" + std::to_string(p) + ".jpg");
            if (form == Form::render) {
                std::vector<unsigned char> jpeg;
                // A fatal assertion returns from the function it stands in, so this helper has to
                // return void, and a failure here ends the writing but not the calling test.
                ASSERT_TRUE(cv::imencode(".jpg", page, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90}));
                testing::write_bytes(out, std::string(jpeg.begin(), jpeg.end()));
            } else {
                // Seeding with the page number makes a photo repeatable from run to run while the
                // pages of one document get different seeds.
                shot.seed = static_cast<unsigned>(p);
                const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(page, DPI, shot);
                testing::write_bytes(out, std::string(jpeg.begin(), jpeg.end()));
            }
        }
    }
}

// The lists' lines against their 总计, and the 总计 against the invoice's 合计.
bool _list_sum_differs(const RunResult& run, const std::string& number) {
    // Counts just the three checks that compare sums along the way from the lines to the invoice.
    // Other findings on the same number do not make this true.
    return std::any_of(run.findings.begin(), run.findings.end(), [&](const checks::Finding& f) {
        return f.invoice_no == number &&
               (f.check == checks::Check::goods_list_sum || f.check == checks::Check::goods_list_vs_sum_row ||
                f.check == checks::Check::items_vs_sum_row);
    });
}

TEST(ListedInvoices, TextLayerPdfsOfOneToFivePagesGiveEveryLineInOrder) {
    // Each set gets a folder and a run of its own, so the invoices of one set cannot affect the
    // other.
    for (const std::string seed : {"seed8", "seed42"}) {
        TempFolder folder;
        _copy_pdfs(seed, folder);
        const RunResult run = _run(folder);
        for (const ListedInvoice& want : _expected(seed)) {
            const parser::InvoiceRecord* invoice = _invoice(run, want.number);
            ASSERT_NE(invoice, nullptr) << seed << " " << want.number;
            EXPECT_TRUE(invoice->ok) << invoice->reason;
            // Has to come before `_lines_right`, which would not notice surplus lines.
            ASSERT_EQ(invoice->items.size(), want.lines.size()) << want.number;
            EXPECT_EQ(_lines_right(*invoice, want), static_cast<int>(want.lines.size())) << want.number;
            EXPECT_FALSE(_list_sum_differs(run, want.number)) << "the lines, the lists' 总计 and the 合计 agree";
        }
        // Looks at every record, not just the invoices, so a list page that could not be read
        // fails the test too.
        EXPECT_TRUE(std::none_of(run.records.begin(), run.records.end(), is_unrecognised)) << seed;
    }
}

TEST(ListedInvoices, AListFileReadTwiceGivesItsLinesOnce) {
    TempFolder folder;
    _copy_pdfs("seed42", folder);
    // The second invoice of this set is the one whose list is a separate file; the next line
    // checks that before `files[1]` is used.
    const ListedInvoice want = _expected("seed42")[1];
    ASSERT_EQ(want.files.size(), 2u) << "the list in a file of its own";
    // The list goes in again under another name, so its pages are read twice, while the invoice
    // itself is there once.
    fs::copy_file(_set("seed42") / "pdf" / path_from_utf8(want.files[1]), folder.path() / path_from_utf8("清单副本.pdf"));
    const RunResult run = _run(folder);
    const parser::InvoiceRecord* invoice = _invoice(run, want.number);
    ASSERT_NE(invoice, nullptr);
    ASSERT_EQ(invoice->items.size(), want.lines.size());
    EXPECT_EQ(_lines_right(*invoice, want), static_cast<int>(want.lines.size()));
    // Five pages read twice are all recorded, yet the size check above shows that their lines went
    // in once.
    EXPECT_EQ(invoice->goods_list.pages.size(), 10u) << "both copies of its five pages are named";
    EXPECT_FALSE(_list_sum_differs(run, want.number));
}

// Just the list is copied into the folder, so no invoice record can take up its lines. They must
// still be reported rather than lost.
TEST(ListedInvoices, AListWithoutItsInvoiceIsReportedWithItsLines) {
    TempFolder folder;
    const ListedInvoice want = _expected("seed42")[1];
    fs::copy_file(_set("seed42") / "pdf" / path_from_utf8(want.files[1]), folder.path() / path_from_utf8("清单.pdf"));
    const RunResult run = _run(folder);
    // With no invoice to merge into, each of the five pages stays a record of its own.
    ASSERT_EQ(run.records.size(), 5u);
    std::size_t lines = 0;
    for (const parser::InvoiceRecord& page : run.records) {
        EXPECT_EQ(page.kind, parser::PageKind::goods_list);
        EXPECT_EQ(page.invoice_no, want.number);
        EXPECT_EQ(page.reason, parser::GOODS_LIST_UNMATCHED);
        EXPECT_TRUE(is_unmatched_list(page));
        // Every page keeps its own lines, so they are summed over the pages and compared with the
        // whole list below.
        lines += page.items.size();
    }
    EXPECT_EQ(lines, want.lines.size());
    // Its pages are rows of the summary and their lines rows of the detail sheet.
    const excel_out::WorkbookReader workbook(run.workbook);
    // One row for each line, plus the header row.
    EXPECT_EQ(workbook.last_row_number("明细"), static_cast<int>(want.lines.size()) + 1);
    const excel_out::ReadSheet summary = workbook.sheet("票据汇总");
    ASSERT_NE(summary.cell("B2"), nullptr);
    // Row 2 is the first below the header, so the unmatched page appears there under its invoice
    // number.
    EXPECT_EQ(summary.cell("B2")->value, want.number);
}

struct ImageCase {
    const char* name;
    Form form;
    // For an invoice of 20 lines, 0.9 asks for at least 18 that match in every field.
    double share_right;  ///< of the lines, at least this share fully right
};

class ListedInvoiceImages : public ::testing::TestWithParam<ImageCase> {};

// OCR misreads a figure now and then; what must hold is that every line reaches its invoice,
// in order, and nearly all of them read right.
TEST_P(ListedInvoiceImages, EveryLineReachesItsInvoice) {
    TempFolder folder;
    _write_images("seed8", folder, GetParam().form);
    const RunResult run = _run(folder);
    for (const ListedInvoice& want : _expected("seed8")) {
        const parser::InvoiceRecord* invoice = _invoice(run, want.number);
        ASSERT_NE(invoice, nullptr) << want.number;
        EXPECT_EQ(invoice->goods_list.pages.size(), 1u);
        // The number of lines has to be exact even with OCR; the allowance for misreadings applies
        // to their content alone.
        ASSERT_EQ(invoice->items.size(), want.lines.size());
        for (std::size_t i = 0; i < want.lines.size(); ++i) {
            // A sequence number that was not read is skipped. One that was read has to be right
            // for its place, which shows the order even where other fields of the line were
            // misread.
            if (invoice->items[i].seq) EXPECT_EQ(invoice->items[i].seq, want.lines[i].seq) << i;
        }
        EXPECT_GE(_lines_right(*invoice, want), GetParam().share_right * static_cast<double>(want.lines.size()));
    }
}

// Photos are tilted and compressed harder than renders, so a smaller share of their lines has to
// be fully right.
INSTANTIATE_TEST_SUITE_P(Forms, ListedInvoiceImages,
                         ::testing::Values(ImageCase{"render", Form::render, 0.9}, ImageCase{"photo", Form::photo, 0.8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::run
