// A page whose OFD carries its invoice XML: the XML's fields, and what the drawing read
// otherwise named field by field.

#include "prepare/xml/xml_over_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "prepare/xml/invoice_xml.h"
#include "tests/support/invoice_xmls.h"

namespace {

using namespace tessavel;
namespace tt = tessavel::testing;
using parser::InvoiceRecord;

// What the drawing of the sample page reads: the XML's own fields.
InvoiceRecord _drawn() {
    InvoiceRecord r;
    r.file = "发票_1.jpg";
    // The text_layer channel is not the xml channel expected of the result, so a record that
    // merely kept the drawing's source would fail the test.
    r.source = {"发票.ofd", 1, parser::Channel::text_layer};
    r.invoice_no = "24312000000012345678";
    r.date = "2024-05-06";
    r.buyer = "北京某某科技有限公司";
    r.buyer_tax_id = "91110108MA01ABCD2H";
    r.seller = "上海某某文化用品有限公司";
    r.seller_tax_id = "91310115MA1K4EFG7J";
    r.total = 1130.0;
    r.figures.sum_row_amount = 1000.0;
    r.figures.sum_row_tax = 130.0;
    r.ok = true;
    return r;
}

// One way the drawing departs from the XML. `drawn_reads` edits a fresh `_drawn()`, and `note` is
// the complete expected `xml_note`, empty when no disagreement is to be named.
struct DisagreementCase {
    const char* name;
    std::function<void(InvoiceRecord&)> drawn_reads;
    std::string note;
};

// Amounts are told apart by the cent: 1130.004 against the XML's 1130.00 leaves the note empty,
// while 1130.01 is named with both figures. Two disagreements share one note, joined by a
// full-width semicolon.
const DisagreementCase CASES[] = {
    {"AllAgree", [](InvoiceRecord&) {}, ""},
    {"AFieldNotReadIsNoDisagreement",
     [](InvoiceRecord& r) {
         // An empty string and an empty optional both stand for unread. The last case is the
         // reverse: there the XML's value is the empty one, and the drawing's is still named.
         r.buyer.clear();
         r.total.reset();
         r.figures.sum_row_tax.reset();
     },
     ""},
    {"TheSeller", [](InvoiceRecord& r) { r.seller = "上海某某文化用品股份有限公司"; },
     "销售方 XML 为 上海某某文化用品有限公司，票面读作 上海某某文化用品股份有限公司，取 XML"},
    {"TheTotalToTheCent", [](InvoiceRecord& r) { r.total = 1130.004; }, ""},
    {"TheTotalACentApart", [](InvoiceRecord& r) { r.total = 1130.01; },
     "价税合计 XML 为 1,130.00，票面读作 1,130.01，取 XML"},
    {"TheNumberAndTheTax",
     [](InvoiceRecord& r) {
         r.invoice_no = "24312000000012345679";
         r.figures.sum_row_tax = 13.0;
     },
     "发票号码 XML 为 24312000000012345678，票面读作 24312000000012345679，取 XML；"
     "合计税额 XML 为 130.00，票面读作 13.00，取 XML"},
    {"ACodeTheXmlHasNot", [](InvoiceRecord& r) { r.invoice_code = "031001900111"; },
     "发票代码 XML 为 空，票面读作 031001900111，取 XML"},
};

class RecordOverPage : public ::testing::TestWithParam<DisagreementCase> {};

TEST_P(RecordOverPage, TakesTheXmlAndNamesWhatTheDrawingReadOtherwise) {
    InvoiceRecord drawn = _drawn();
    GetParam().drawn_reads(drawn);
    // This XML must carry the same values as `_drawn()`, or AllAgree would get a note.
    const prepare::XmlInvoice xml = prepare::read_invoice_xml(tt::digital_invoice_xml());
    const InvoiceRecord r = prepare::record_over_page(xml, drawn);
    EXPECT_EQ(r.figures.xml_note, GetParam().note);
    // The record is the XML's, under the page's file, from the page's document.
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.file, "发票_1.jpg");
    EXPECT_EQ(r.source.file, "发票.ofd");
    EXPECT_EQ(r.source.page, 1);
    EXPECT_EQ(r.source.channel, parser::Channel::xml);
    EXPECT_EQ(r.invoice_no, "24312000000012345678");
    EXPECT_EQ(r.seller, "上海某某文化用品有限公司");
    EXPECT_EQ(r.total, 1130.0);
    EXPECT_EQ(r.figures.sum_row_tax, 130.0);
    // Stops the test on a wrong count, so that items[1] below is not read out of range.
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[1].name, "*办公用品*签字笔");
}

INSTANTIATE_TEST_SUITE_P(Fields, RecordOverPage, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
