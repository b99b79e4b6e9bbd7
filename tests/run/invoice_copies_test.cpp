// One invoice in many files joined into one row, on records made here over real files: two
// invoices sharing a number, and one file under two names, stay apart and flagged.

#include "run/invoice_copies.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks/check_records.h"
#include "common/utf8_path.h"
#include "parser/record_source.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::run {
namespace {

using parser::Channel;
using parser::InvoiceRecord;

// The sample invoice as a file of the folder gives it, read through `channel`.
InvoiceRecord _read(std::string file, Channel channel, int page = 0,
                    const std::function<void(InvoiceRecord&)>& differ = {}) {
    // Without `differ` every field read from the invoice itself is the same in each record, so two
    // records of a case differ there just where the case says so.
    InvoiceRecord r;
    r.source = {file, page, channel};
    // Mirrors the two kinds of record: a page of a document is named after its image, a file that
    // is itself the record keeps its name. Page 1 of 发票.pdf becomes 发票_1.jpg, while 发票.xml with
    // page 0 stays 发票.xml.
    r.file = page > 0 ? file.substr(0, file.rfind('.')) + "_" + std::to_string(page) + ".jpg" : file;
    r.invoice_no = "24312000000012345678";
    r.date = "2024-05-06";
    r.buyer = "北京某某科技有限公司";
    r.seller = "上海某某文化用品有限公司";
    r.total = 1130.0;
    r.items = {{"*办公用品*打印纸", "5", 800}, {"*办公用品*签字笔", "10", 200}};
    r.ok = true;
    // Runs last so that it can overwrite or clear any field set above. The default is an empty
    // function, which tests false here and would throw if it were called.
    if (differ) differ(r);
    return r;
}

// The records a case feeds in, then what the join and the checks after it must give. The members
// from `duplicates` on have defaults, so a case can end its braces early.
struct JoinCase {
    const char* name;
    std::vector<InvoiceRecord> records;
    std::vector<std::string> same_as;       ///< of every record, in order
    // One flat list serves because the test appends the lists of all records in record order.
    std::vector<std::string> other_files;   ///< source_text of each of the other_files of the record they name
    std::size_t duplicates = 0;             ///< 重复发票 findings after the join
    std::size_t other_totals = 0;           ///< 同号发票金额不同 findings after the join
    std::vector<std::string> same_bytes{};  ///< files written with the first one's bytes
    std::vector<std::string> absent{};      ///< files not in the folder
};

// `same_as` holds the record's `file`, not its source file, so a copy of page 1 of 发票.pdf names
// the page image. `_read` gives page 1 of 发票.ofd this same name, so in that case the place of the
// empty `same_as` tells which record stood.
const std::string PDF_PAGE = "发票_1.jpg";

// The two bare numbers after the lists are `duplicates` and `other_totals`. Totals of 1130 and
// 1131 under one number flag both records, hence 0 and 2; another date or seller with the same
// total gives one duplicate; two different invoice codes give neither. In
// OneFileUnderTwoNamesStaysADuplicate the XML takes in a.jpg, and its byte-for-byte copy stays
// apart as the one duplicate.
std::vector<JoinCase> _cases() {
    return {
        {"PdfOfdXmlAndAPhotoAreOneInvoiceFromTheXml",
         {_read("发票.pdf", Channel::text_layer, 1), _read("发票_OFD版.ofd", Channel::text_layer, 1),
          _read("照片.jpg", Channel::ocr), _read("发票.xml", Channel::xml)},
         {"发票.xml", "发票.xml", "发票.xml", ""},
         {"发票.pdf 第 1 页（文字层）", "发票_OFD版.ofd 第 1 页（文字层）", "照片.jpg（识别）"}},
        {"WithoutXmlTheTextLayerStands",
         {_read("照片.jpg", Channel::qr_ocr), _read("发票.pdf", Channel::text_layer, 1)},
         {PDF_PAGE, ""},
         {"照片.jpg（二维码+识别）"}},
        {"TheFirstOfOneChannelStands",
         {_read("发票.pdf", Channel::text_layer, 1), _read("发票.ofd", Channel::text_layer, 1)},
         {"", PDF_PAGE},
         {"发票.ofd 第 1 页（文字层）"}},
        {"AFieldOneFileDidNotReadIsNoDisagreement",
         {_read("发票.pdf", Channel::text_layer, 1),
          _read("照片.jpg", Channel::ocr, 0, [](InvoiceRecord& r) { r.buyer.clear(); r.date.clear(); })},
         {"", PDF_PAGE},
         {"照片.jpg（识别）"}},
        {"AnotherTotalIsAnotherInvoice",
         {_read("发票.pdf", Channel::text_layer, 1), _read("b.xml", Channel::xml, 0, [](InvoiceRecord& r) { r.total = 1131; })},
         {"", ""}, {}, 0, 2},
        {"AnotherDateIsAnotherInvoice",
         {_read("发票.pdf", Channel::text_layer, 1),
          _read("b.xml", Channel::xml, 0, [](InvoiceRecord& r) { r.date = "2024-05-07"; })},
         {"", ""}, {}, 1},
        {"AnotherSellerIsAnotherInvoice",
         {_read("发票.pdf", Channel::text_layer, 1),
          _read("b.xml", Channel::xml, 0, [](InvoiceRecord& r) { r.seller = "上海另一家有限公司"; })},
         {"", ""}, {}, 1},
        {"AnotherCodeIsAnotherInvoice",
         {_read("a.jpg", Channel::ocr, 0, [](InvoiceRecord& r) { r.invoice_code = "031001900111"; }),
          _read("b.jpg", Channel::ocr, 0, [](InvoiceRecord& r) { r.invoice_code = "031001900112"; })},
         {"", ""}, {}, 0},
        {"OneFileUnderTwoNamesStaysADuplicate",
         {_read("a.jpg", Channel::ocr), _read("a_副本.jpg", Channel::ocr), _read("发票.xml", Channel::xml)},
         {"发票.xml", "", ""},
         {"a.jpg（识别）"}, 1, 0, {"a.jpg", "a_副本.jpg"}},
        {"TwoPagesOfOneDocumentAreOneFile",
         {_read("发票.pdf", Channel::text_layer, 1), _read("发票.pdf", Channel::text_layer, 2)},
         {"", ""}, {}, 1},
        {"APageAnEarlierRunLeftIsNoFileOfTheFolder",
         {_read("发票.xml", Channel::xml), _read("a_1.jpg", Channel::text_layer)},
         {"", ""}, {}, 1, 0, {}, {"a_1.jpg"}},
        {"UnrecognisedAndListPagesStayOut",
         {_read("发票.pdf", Channel::text_layer, 1, [](InvoiceRecord& r) { r.ok = false; r.reason = "未找到明细"; }),
          _read("清单.pdf", Channel::text_layer, 1, [](InvoiceRecord& r) { r.kind = parser::PageKind::goods_list; }),
          _read("发票.xml", Channel::xml)},
         {"", "", ""}, {}, 0},
    };
}

// Holds no state of its own: each case builds its own folder and its own copy of the records.
class JoinInvoiceCopies : public ::testing::TestWithParam<JoinCase> {};

// Puts a real file behind each record first, because the join is given the folder as well as the
// records. Then it compares what the join wrote into the records and returned, and runs the checks
// on the joined records.
TEST_P(JoinInvoiceCopies, JoinsTheFilesOfOneInvoiceOnly) {
    const JoinCase& c = GetParam();
    const testing::TempFolder folder;
    // The parameter is const and the join writes `same_as` and `other_files` into the records, so
    // it works on a copy.
    std::vector<InvoiceRecord> records = c.records;
    for (const InvoiceRecord& r : records) {
        // A record whose file is left unwritten stands for a page image without a file in the
        // folder; its case expects it to stay unjoined.
        if (std::find(c.absent.begin(), c.absent.end(), r.source.file) != c.absent.end()) continue;
        const bool copied = std::find(c.same_bytes.begin(), c.same_bytes.end(), r.source.file) != c.same_bytes.end();
        // A file normally holds its own name, so files with different names have different bytes.
        // Those listed in `same_bytes` share one text and so are one file under several names. Two
        // pages of one document write the same content to the same path twice.
        testing::write_bytes(folder.path() / path_from_utf8(r.source.file), copied ? "same bytes" : r.source.file);
    }
    const std::vector<std::size_t> changed = join_invoice_copies(records, folder.path());
    std::vector<std::string> same_as;
    std::vector<std::string> others;
    std::vector<std::size_t> expected_changed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        same_as.push_back(records[i].same_as);
        for (const parser::RecordSource& other : records[i].other_files) others.push_back(parser::source_text(other));
        // The returned indices must be the records that now point to another or list others, in
        // ascending order. With a photo joined to a PDF page that is 0 and 1; with nothing joined
        // it is empty.
        if (!records[i].same_as.empty() || !records[i].other_files.empty()) expected_changed.push_back(i);
    }
    EXPECT_EQ(same_as, c.same_as);
    EXPECT_EQ(others, c.other_files);
    EXPECT_EQ(changed, expected_changed);

    // The checks see one invoice where it is one, and flag what stays apart as ever.
    const std::vector<checks::Finding> findings = checks::check_records(records, {2026, 1, 1});
    std::size_t duplicates = 0, other_totals = 0, informed = 0;
    for (const checks::Finding& f : findings) {
        // The comparison adds 1 for a match and 0 otherwise.
        duplicates += f.check == checks::Check::duplicate;
        other_totals += f.check == checks::Check::number_with_other_totals;
        if (f.check == checks::Check::other_files) {
            ++informed;
            EXPECT_TRUE(checks::is_information(f.check));
            // `f.record` is an index into `records`. The information belongs to the record that
            // stands for the invoice, so that record must not point to another one.
            EXPECT_TRUE(records[f.record].same_as.empty());
            // The note has to name the standing record's own source besides the other files, so
            // that a reader can tell which file the row came from.
            EXPECT_NE(f.note.find(parser::source_text(records[f.record].source)), std::string::npos) << f.note;
            for (const std::string& other : c.other_files) EXPECT_NE(f.note.find(other), std::string::npos) << f.note;
        }
    }
    EXPECT_EQ(duplicates, c.duplicates);
    EXPECT_EQ(other_totals, c.other_totals);
    // No case joins more than one group, so there is one such finding where files were joined and
    // none elsewhere.
    EXPECT_EQ(informed, c.other_files.empty() ? 0u : 1u);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which is why the cases have plain ASCII names.
INSTANTIATE_TEST_SUITE_P(Folders, JoinInvoiceCopies, ::testing::ValuesIn(_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::run
