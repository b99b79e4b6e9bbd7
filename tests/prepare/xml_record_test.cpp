/*
 * Checks how the text fields of a parsed XML invoice become a typed invoice record. One sample
 * invoice feeds both tests: the first converts it as it stands and compares the fields, the second
 * spoils its total and expects the record to be refused with a reason. Amounts and rates go in as
 * strings and come out as numbers, or as empty optionals where the text gives none.
 */
#include "prepare/xml/xml_record.h"

#include <gtest/gtest.h>

namespace {

using tessavel::prepare::record_of_xml;
using tessavel::prepare::XmlInvoice;

// The figures agree with one another: line amounts 943.40 + 56.60 + 0.00 make 1000.00, line taxes
// 56.60 + 3.40 make 60.00, and both together make the total of 1060.00. Keep that balance when
// changing a line.
XmlInvoice _invoice() {
    XmlInvoice x;
    x.type = "电子发票（普通发票）";
    x.number = "24442000000123456789";
    x.date = "2024-11-05";
    x.buyer = "北京某某有限公司";
    x.buyer_tax_id = "91110108551385082Q";
    x.seller = "深圳市某某科技有限公司";
    x.seller_tax_id = "91440300MA5G0X1234";
    x.amount_without_tax = "1000.00";
    x.tax = "60.00";
    x.total = "1060.00";
    x.total_in_words = "壹仟零陆拾圆整";
    // Each line runs name, model, unit, quantity, unit price, amount, rate, tax. The three differ
    // on purpose: a decimal rate, a percentage rate with no price, and an exempt line with no tax.
    x.lines = {{"*信息技术服务*软件开发", "V2", "项", "1", "943.3962264151", "943.400000", "0.06", "56.60"},
               {"*文具*签字笔", "", "支", "", "", "56.60", "6%", "3.40"},
               {"*农产品*大米", "", "", "", "", "0.00", "免税", ""}};
    return x;
}

TEST(XmlRecord, HoldsEveryFieldAsTheFileStatesIt) {
    const auto r = record_of_xml(_invoice(), "发票.xml");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(r.file, "发票.xml");
    EXPECT_EQ(r.invoice_no, "24442000000123456789");
    EXPECT_EQ(r.invoice_code, "");
    EXPECT_EQ(r.invoice_type, "电子发票（普通发票）");
    EXPECT_EQ(r.date, "2024-11-05");
    EXPECT_EQ(r.buyer_tax_id, "91110108551385082Q");
    EXPECT_EQ(r.seller, "深圳市某某科技有限公司");
    // Asserted, not merely expected, because the next line dereferences the optional.
    ASSERT_TRUE(r.total.has_value());
    EXPECT_DOUBLE_EQ(*r.total, 1060.0);
    EXPECT_EQ(r.figures.total_in_words, 1060.0);
    EXPECT_EQ(r.figures.sum_row_amount, 1000.0);
    EXPECT_EQ(r.figures.sum_row_tax, 60.0);
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.items[0].qty, "1");
    EXPECT_DOUBLE_EQ(r.items[0].amount, 943.4);
    EXPECT_DOUBLE_EQ(*r.items[0].unit_price, 943.3962264151);
    EXPECT_DOUBLE_EQ(*r.items[0].rate, 0.06);
    EXPECT_DOUBLE_EQ(*r.items[0].tax, 56.6);
    EXPECT_EQ(r.items[0].model, "V2");
    // "6%" must give the same 0.06 as the first line's "0.06".
    EXPECT_DOUBLE_EQ(*r.items[1].rate, 0.06);
    EXPECT_FALSE(r.items[1].unit_price.has_value());
    // The rate text 免税 is no number, so the rate stays empty instead of becoming zero.
    EXPECT_FALSE(r.items[2].rate.has_value());
    EXPECT_FALSE(r.items[2].tax.has_value());
}

TEST(XmlRecord, WithoutItsTotalIsNotRecognised) {
    XmlInvoice x = _invoice();
    x.total = "";
    const auto r = record_of_xml(x, "a.xml");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("价税合计"), std::string::npos);
    x.total = "1,060.00";  // no such number in an XML invoice
    EXPECT_FALSE(record_of_xml(x, "a.xml").ok);
}

}  // namespace
