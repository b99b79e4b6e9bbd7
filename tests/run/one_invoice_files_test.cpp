// One invoice downloaded as PDF, OFD (with and without its XML inside) and XML, and
// photographed as a print, through the whole run with real pages and real OCR: one row of the
// workbook, from the XML, naming the other files; and an OFD whose drawing and XML disagree.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "excel_out/sheet_columns.h"
#include "excel_out/workbook_reader.h"
#include "prepare/prepare.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "tests/run/whole_run.h"
#include "tests/support/invoice_xmls.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ofds.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::run {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Both files show the same invoice, which is what lets the tests expect one row from them.
const std::string PDF = "电子发票_办公用品.pdf";
const std::string OFD = "电子发票_办公用品_OFD版.ofd";

fs::path _sample(const std::string& folder, const std::string& name) {
    return path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/" + folder + "/" + name);
}

// The sample OFD with `xml` carried in `list`.
testing::OfdParts _ofd_carrying(testing::CarriedList list, const std::string& xml) {
    // The package path depends on the list that refers to the file: attachments go under Attachs,
    // custom tags under Tags. The name given in the list is the same for both.
    return testing::with_carried_file(testing::read_ofd_parts(_sample("ofd", OFD)), list, "invoice.xml",
                                      list == testing::CarriedList::attachments ? "Doc_0/Attachs/invoice.xml"
                                                                                : "Doc_0/Tags/invoice.xml",
                                      xml);
}

// The sample PDF's page as a JPG without its text layer: a print photographed square on.
std::string _print_photo() {
    // The page is prepared in a folder of its own, so that neither the PDF nor its images turn up
    // in the folder under test. The bytes are read into memory before that folder goes away.
    const TempFolder scratch;
    fs::copy_file(_sample("invoices", PDF), scratch.path() / path_from_utf8(PDF));
    const prepare::PrepareResult prep = prepare::prepare(scratch.path());
    const std::string page = testing::read_bytes(prep.work_dir / path_from_utf8("电子发票_办公用品_1.jpg"));
    // The prepared page carries its text layer in the JPEG's APP15 segments. Without them the run
    // has to read the picture itself, as with a real photo.
    const testing::Bytes stripped = testing::strip_app15(testing::Bytes(page.begin(), page.end()));
    return std::string(stripped.begin(), stripped.end());
}

using FolderRun = testing::WholeRun;

FolderRun _run(const TempFolder& folder) { return testing::run_whole(folder.path()); }

// A missing cell reads as empty text, so a wrong layout shows up as a failed comparison and not as
// a null dereference.
std::string _text(const excel_out::ReadSheet& sheet, const std::string& ref) {
    const excel_out::ReadCell* cell = sheet.cell(ref);
    return cell ? cell->value : "";
}

// Turns a zero-based column index into its letter, 0 into A and 2 into C. It holds for the first
// 26 columns, as it gives a single letter.
char _column(std::string_view header) {
    return static_cast<char>('A' + excel_out::column_of(excel_out::SUMMARY_COLUMNS, header));
}

// Puts five files of one invoice through a whole run and follows them from the records to the
// closing lines and the three sheets. Four of them must add nothing to the sums and still be
// named.
TEST(OneInvoiceInManyFiles, IsOneRowFromTheXmlNamingTheOthers) {
    const TempFolder folder;
    fs::copy_file(_sample("invoices", PDF), folder.path() / path_from_utf8(PDF));
    fs::copy_file(_sample("ofd", OFD), folder.path() / path_from_utf8(OFD));
    testing::write_ofd(folder.path() / path_from_utf8("发票_含XML.ofd"),
                       _ofd_carrying(testing::CarriedList::attachments, testing::digital_invoice_xml()));
    testing::write_bytes(folder.path() / path_from_utf8("电子发票_办公用品.xml"), testing::digital_invoice_xml());
    testing::write_bytes(folder.path() / path_from_utf8("打印件照片.jpg"), _print_photo());

    const FolderRun run = _run(folder);
    // Joined files stay in the records; it is the workbook that shows one row for them.
    ASSERT_EQ(run.records.size(), 5u);
    for (const parser::InvoiceRecord& r : run.records) ASSERT_TRUE(r.ok) << r.file << "：" << r.reason;
    // Images in code-point order, then the XML: the OFD's page became its XML's record.
    const parser::InvoiceRecord& head = run.records[0];
    EXPECT_EQ(head.file, "发票_含XML_1.jpg");
    EXPECT_EQ(head.source.channel, parser::Channel::xml);
    // The carried XML states what the drawing shows, so there is no difference to note.
    EXPECT_EQ(head.figures.xml_note, "");
    // The photo has no text layer: its fields come from OCR, with its QR code where read.
    EXPECT_EQ(run.records[1].file, "打印件照片.jpg");
    // Whether the QR code can be read from the photo is left open, so the test rules out the two
    // wrong channels instead of naming one.
    EXPECT_NE(run.records[1].source.channel, parser::Channel::text_layer);
    EXPECT_NE(run.records[1].source.channel, parser::Channel::xml);
    // The OFD with its XML inside comes before the separate XML file, and both were read from XML,
    // so the first of them stands for all the others, the XML file included.
    for (std::size_t i = 1; i < run.records.size(); ++i) EXPECT_EQ(run.records[i].same_as, head.file) << i;
    EXPECT_EQ(run.close.end.kind, RunEndKind::written);
    // The invoice is counted once: five files of 1,130.00 each would otherwise make 5,650.00.
    EXPECT_NE(std::find(run.close.end.lines.begin(), run.close.end.lines.end(),
                        "票据 1 张 / 明细 2 行 / 价税合计 ¥1,130.00"),
              run.close.end.lines.end());

    const excel_out::WorkbookReader book(run.workbook);
    const excel_out::ReadSheet summary = book.sheet(excel_out::SUMMARY_SHEET);
    EXPECT_EQ(summary.last_row, 3);  // the header, the invoice, the totals
    EXPECT_EQ(_text(summary, "A2"), "发票_含XML_1.jpg");
    EXPECT_EQ(_text(summary, "B2"), "24312000000012345678");
    EXPECT_EQ(_text(summary, "H2"), "1130");
    // The letter is looked up by header, so this line keeps working when columns are added before
    // it.
    EXPECT_EQ(_text(summary, std::string(1, _column("来源")) + "2"), "发票_含XML.ofd 第 1 页（XML）");
    const std::string others = _text(summary, std::string(1, _column("同票文件")) + "2");
    // The photo's name stops at the bracket because the channel after it depends on whether the QR
    // code was read.
    for (const std::string& other : {"打印件照片.jpg（", "电子发票_办公用品.pdf 第 1 页（文字层）",
                                     "电子发票_办公用品_OFD版.ofd 第 1 页（文字层）", "电子发票_办公用品.xml（XML）"}) {
        EXPECT_NE(others.find(other), std::string::npos) << others;
    }
    // The header and two items; five files each listing their items would give eleven rows.
    EXPECT_EQ(book.sheet(excel_out::DETAIL_SHEET).last_row, 3);  // its two items, once
    // 核对 informs, and warns of nothing.
    const excel_out::ReadSheet check = book.sheet(excel_out::CHECK_SHEET);
    // The header and one row, so the information about the other files is the only finding.
    EXPECT_EQ(check.last_row, 2);
    EXPECT_EQ(_text(check, "A2"), "发票_含XML_1.jpg");
    EXPECT_EQ(_text(check, "C2"), "同一发票的其他文件");
    EXPECT_NE(_text(check, "D2").find("电子发票_办公用品.xml（XML）"), std::string::npos) << _text(check, "D2");
}

struct ApartCase {
    const char* name;
    std::string xml;
    // The second copy has the same bytes, so it is a file stored twice and not another form of the
    // invoice.
    bool pdf_twice;                     ///< the PDF again under another name
    std::vector<std::string> rows;      ///< 票据汇总's files, in order
    std::vector<std::string> findings;  ///< 核对's rows: file and check
};

class FilesOfOneNumber : public ::testing::TestWithParam<ApartCase> {};

// Compares whole columns instead of looking for single entries, so an extra row or finding fails
// as much as a missing one.
TEST_P(FilesOfOneNumber, StayApartAndFlaggedWhereTheyAreNoOneInvoice) {
    const TempFolder folder;
    fs::copy_file(_sample("invoices", PDF), folder.path() / path_from_utf8(PDF));
    if (GetParam().pdf_twice) fs::copy_file(_sample("invoices", PDF), folder.path() / path_from_utf8("再次下载.pdf"));
    testing::write_bytes(folder.path() / path_from_utf8("发票.xml"), GetParam().xml);
    const FolderRun run = _run(folder);
    ASSERT_EQ(run.close.end.kind, RunEndKind::written);
    const excel_out::WorkbookReader book(run.workbook);
    const excel_out::ReadSheet summary = book.sheet(excel_out::SUMMARY_SHEET);
    std::vector<std::string> rows;
    // Stops before the last row, which holds the totals: with `last_row` 4, rows 2 and 3 are read.
    for (int row = 2; row < summary.last_row; ++row) rows.push_back(_text(summary, "A" + std::to_string(row)));
    EXPECT_EQ(rows, GetParam().rows);
    const excel_out::ReadSheet check = book.sheet(excel_out::CHECK_SHEET);
    std::vector<std::string> findings;
    // This sheet has no totals row, so here the last row counts as well.
    for (int row = 2; row <= check.last_row; ++row) {
        findings.push_back(_text(check, "A" + std::to_string(row)) + " " + _text(check, "C" + std::to_string(row)));
    }
    EXPECT_EQ(findings, GetParam().findings);
}

// With the total changed to 1131.00 the XML also contradicts its own words and sums, so it has two
// findings more than the PDF page. Another buyer leaves the totals equal, which makes the pair a
// duplicate. In the last case three files give two rows, and the XML's row carries both the
// duplicate and the information about the file it stands for.
INSTANTIATE_TEST_SUITE_P(
    Folders, FilesOfOneNumber,
    ::testing::Values(
        ApartCase{"AnotherTotalIsAnotherInvoice", testing::digital_invoice_xml({.total = "1131.00"}), false,
                  {"电子发票_办公用品_1.jpg", "发票.xml"},
                  // The XML's own sums say 1,130.00 too.
                  {"电子发票_办公用品_1.jpg 同号发票金额不同", "发票.xml 价税合计与大写不符",
                   "发票.xml 金额加税额与价税合计不符", "发票.xml 同号发票金额不同"}},
        ApartCase{"AnotherBuyerIsAnotherInvoice", testing::digital_invoice_xml({.buyer = "北京另一家科技有限公司"}), false,
                  {"电子发票_办公用品_1.jpg", "发票.xml"}, {"发票.xml 重复发票"}},
        ApartCase{"OneFileTwiceIsOneDuplicate", testing::digital_invoice_xml(), true,
                  // The XML stands for the first PDF (再 before 电); the second one is that file again.
                  {"电子发票_办公用品_1.jpg", "发票.xml"}, {"发票.xml 重复发票", "发票.xml 同一发票的其他文件"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The XML names another seller than the drawing it travels with; `list` says where in the OFD it
// is carried.
struct DisagreeingCase {
    const char* name;
    testing::CarriedList list;
    std::string xml;
};

class OfdWithItsXml : public ::testing::TestWithParam<DisagreeingCase> {};

TEST_P(OfdWithItsXml, KeepsTheXmlsFieldsAndSaysWhereTheDrawingDiffers) {
    const TempFolder folder;
    testing::write_ofd(folder.path() / path_from_utf8("发票.ofd"), _ofd_carrying(GetParam().list, GetParam().xml));
    const FolderRun run = _run(folder);
    // The drawn page and the XML inside the same OFD are one record, not two that would have to be
    // joined.
    ASSERT_EQ(run.records.size(), 1u);
    const parser::InvoiceRecord& r = run.records[0];
    EXPECT_TRUE(r.ok) << r.reason;
    // The fields come from the XML, while file and page still point to the OFD, so the row can be
    // traced to what the user has in the folder.
    EXPECT_EQ(r.source.channel, parser::Channel::xml);
    EXPECT_EQ(r.source.file, "发票.ofd");
    EXPECT_EQ(r.source.page, 1);

    const excel_out::WorkbookReader book(run.workbook);
    const excel_out::ReadSheet summary = book.sheet(excel_out::SUMMARY_SHEET);
    // The seller column shows the XML's name, with 股份 in it, and not the one drawn on the page.
    EXPECT_EQ(_text(summary, "E2"), "上海某某文化用品股份有限公司");
    EXPECT_EQ(_text(summary, std::string(1, _column("来源")) + "2"), "发票.ofd 第 1 页（XML）");
    const excel_out::ReadSheet check = book.sheet(excel_out::CHECK_SHEET);
    // The header and one row: the seller is the only field that differs, so nothing else may be
    // reported.
    EXPECT_EQ(check.last_row, 2);
    EXPECT_EQ(_text(check, "C2"), "XML 与票面不符");
    EXPECT_EQ(_text(check, "D2"),
              "销售方 XML 为 上海某某文化用品股份有限公司，票面读作 上海某某文化用品有限公司，取 XML");
}

// Just the seller is set and the other fields keep their defaults, so the XML and the drawing
// differ in this one place.
const testing::InvoiceXmlFields OTHER_SELLER{.seller = "上海某某文化用品股份有限公司"};

// Covers both XML layouts, each with a different way of being carried, and expects the same result
// from both.
INSTANTIATE_TEST_SUITE_P(
    Lists, OfdWithItsXml,
    ::testing::Values(
        DisagreeingCase{"DigitalXmlAttached", testing::CarriedList::attachments, testing::digital_invoice_xml(OTHER_SELLER)},
        DisagreeingCase{"OlderXmlAsItsCustomTag", testing::CarriedList::custom_tags,
                        testing::older_invoice_xml(OTHER_SELLER)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::run
