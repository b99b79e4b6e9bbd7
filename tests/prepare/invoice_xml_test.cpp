/*
 * Checks how the invoice XML reader turns two XML forms into one XmlInvoice, and when it refuses
 * to. Two complete documents held as constants go through read_invoice_xml, and the result is
 * compared field by field as text, so a changed digit or a dropped decimal shows. A table of bad
 * inputs then goes through the same function, where each must end in a DocumentError whose message
 * contains the expected reason. Whether some XML is an invoice at all is a separate question, put
 * to looks_like_invoice_xml, which answers with a bool and is given broken and empty text too.
 */
#include "prepare/xml/invoice_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"

namespace {

using tessavel::DocumentError;
using tessavel::prepare::looks_like_invoice_xml;
using tessavel::prepare::MAX_INVOICE_XML_BYTES;
using tessavel::prepare::read_invoice_xml;
using tessavel::prepare::XmlInvoice;

// A fully electronic invoice as the tax system issues it: two lines, amounts with 2 and 6
// decimals, a price with many.
const std::string FULLY_ELECTRONIC = R"(<?xml version="1.0" encoding="UTF-8"?>
<EInvoice>
  <Header>
    <EIid>24442000000123456789</EIid>
    <InherentLabel>
      <EInvoiceType><LabelCode>02</LabelCode><LabelName>普通发票</LabelName></EInvoiceType>
      <GeneralOrSpecialVAT><LabelCode>02</LabelCode><LabelName>增值税专用发票</LabelName></GeneralOrSpecialVAT>
    </InherentLabel>
  </Header>
  <EInvoiceData>
    <SellerInformation><SellerIdNum>91440300MA5G0X1234</SellerIdNum><SellerName>深圳市某某科技有限公司</SellerName></SellerInformation>
    <BuyerInformation><BuyerIdNum>91110108551385082Q</BuyerIdNum><BuyerName>北京某某有限公司</BuyerName></BuyerInformation>
    <BasicInformation>
      <TotalAmWithoutTax>1000.00</TotalAmWithoutTax>
      <TotalTaxAm>60.00</TotalTaxAm>
      <TotalTax-includedAmount>1060.00</TotalTax-includedAmount>
      <TotalTax-includedAmountInChinese>壹仟零陆拾圆整</TotalTax-includedAmountInChinese>
      <RequestTime>2024-11-04 09:00:00</RequestTime>
      <Drawer>张三</Drawer>
    </BasicInformation>
    <IssuItemInformation>
      <ItemName>*信息技术服务*软件开发</ItemName><SpecMod>V2</SpecMod><MeaUnits>项</MeaUnits>
      <Quantity>1</Quantity><UnPrice>943.3962264151</UnPrice><Amount>943.400000</Amount>
      <TaxRate>0.06</TaxRate><ComTaxAm>56.60</ComTaxAm>
    </IssuItemInformation>
    <IssuItemInformation>
      <ItemName>*信息技术服务*维护</ItemName><SpecMod></SpecMod><MeaUnits></MeaUnits>
      <Quantity></Quantity><UnPrice></UnPrice><Amount>56.60</Amount>
      <TaxRate>0.06</TaxRate><ComTaxAm>3.40</ComTaxAm>
    </IssuItemInformation>
    <AdditionalInformation><Remark>项目编号 A-17</Remark></AdditionalInformation>
  </EInvoiceData>
  <TaxSupervisionInfo><InvoiceNumber>24442000000123456789</InvoiceNumber><IssueTime>2024-11-05 10:11:12</IssueTime></TaxSupervisionInfo>
</EInvoice>)";

// The older electronic invoice's XML, as OFD files carry it.
const std::string OLDER = R"(<?xml version="1.0" encoding="UTF-8"?>
<eInvoice xmlns:fp="http://www.example.org/fp">
  <fp:InvoiceCode>044001900111</fp:InvoiceCode>
  <fp:InvoiceNo>12345678</fp:InvoiceNo>
  <fp:IssueDate>20240315</fp:IssueDate>
  <fp:InvoiceCheckCode>12345678901234567890</fp:InvoiceCheckCode>
  <fp:Buyer><fp:BuyerName>个人</fp:BuyerName><fp:BuyerTaxID></fp:BuyerTaxID></fp:Buyer>
  <fp:Seller><fp:SellerName>广州某某商贸有限公司</fp:SellerName><fp:SellerTaxID>914401017248329032</fp:SellerTaxID></fp:Seller>
  <fp:GoodsInfos>
    <fp:GoodsInfo><fp:Item>*文具*签字笔</fp:Item><fp:SpecMod>0.5mm</fp:SpecMod><fp:MeasurementDimension>支</fp:MeasurementDimension>
      <fp:Quantity>10</fp:Quantity><fp:Price>1.769912</fp:Price><fp:Amount>17.70</fp:Amount><fp:TaxScheme>13%</fp:TaxScheme><fp:TaxAmount>2.30</fp:TaxAmount></fp:GoodsInfo>
  </fp:GoodsInfos>
  <fp:TaxExclusiveTotalAmount>17.70</fp:TaxExclusiveTotalAmount>
  <fp:TaxTotalAmount>2.30</fp:TaxTotalAmount>
  <fp:TaxInclusiveTotalAmount>20.00</fp:TaxInclusiveTotalAmount>
  <fp:GraphCode>01,10,044001900111,12345678,17.70,20240315,12345678901234567890,A1B2,</fp:GraphCode>
</eInvoice>)";

// Values are compared as strings, so the reader must not parse and reformat them: 943.400000 keeps
// its six decimals and the price its ten. The type is put together, from the GeneralOrSpecialVAT
// label set inside 电子发票（…）. The document has no element for a code, which leaves that field empty.
TEST(InvoiceXml, FullyElectronicGivesEveryFieldAsWritten) {
    const XmlInvoice x = read_invoice_xml(FULLY_ELECTRONIC);
    EXPECT_EQ(x.type, "电子发票（增值税专用发票）");
    EXPECT_EQ(x.code, "");
    EXPECT_EQ(x.number, "24442000000123456789");
    // The document holds two times, RequestTime on 2024-11-04 and IssueTime on 2024-11-05. The
    // expected date is the day of IssueTime with the clock time cut off, so reading the wrong
    // element shows here.
    EXPECT_EQ(x.date, "2024-11-05");
    EXPECT_EQ(x.seller, "深圳市某某科技有限公司");
    EXPECT_EQ(x.seller_tax_id, "91440300MA5G0X1234");
    EXPECT_EQ(x.buyer, "北京某某有限公司");
    EXPECT_EQ(x.buyer_tax_id, "91110108551385082Q");
    EXPECT_EQ(x.amount_without_tax, "1000.00");
    EXPECT_EQ(x.tax, "60.00");
    EXPECT_EQ(x.total, "1060.00");
    EXPECT_EQ(x.total_in_words, "壹仟零陆拾圆整");
    EXPECT_EQ(x.drawer, "张三");
    EXPECT_EQ(x.remark, "项目编号 A-17");
    // Stops the test when the count is off, since the indexing below would otherwise run past the
    // end of the vector.
    ASSERT_EQ(x.lines.size(), 2u);
    EXPECT_EQ(x.lines[0].name, "*信息技术服务*软件开发");
    EXPECT_EQ(x.lines[0].model, "V2");
    EXPECT_EQ(x.lines[0].unit, "项");
    EXPECT_EQ(x.lines[0].quantity, "1");
    EXPECT_EQ(x.lines[0].unit_price, "943.3962264151");
    EXPECT_EQ(x.lines[0].amount, "943.400000");
    EXPECT_EQ(x.lines[0].rate, "0.06");
    EXPECT_EQ(x.lines[0].tax, "56.60");
    EXPECT_EQ(x.lines[1].name, "*信息技术服务*维护");
    // An element that is present but empty reads as an empty string; it is neither an error nor a
    // zero.
    EXPECT_EQ(x.lines[1].quantity, "");
}

// This form has prefixed elements with other names, and none of them states the type. It therefore
// has to be worked out from GraphCode, whose whole text, final comma included, is also kept in
// qr_text.
TEST(InvoiceXml, TheOlderFormTakesItsTypeFromItsQrText) {
    const XmlInvoice x = read_invoice_xml(OLDER);
    EXPECT_EQ(x.type, "增值税电子普通发票");
    EXPECT_EQ(x.code, "044001900111");
    EXPECT_EQ(x.number, "12345678");
    // Both forms must give one date shape: 20240315 has no separators and comes out as 2024-03-15.
    EXPECT_EQ(x.date, "2024-03-15");
    EXPECT_EQ(x.check_code, "12345678901234567890");
    EXPECT_EQ(x.buyer, "个人");
    EXPECT_EQ(x.seller_tax_id, "914401017248329032");
    EXPECT_EQ(x.amount_without_tax, "17.70");
    EXPECT_EQ(x.tax, "2.30");
    EXPECT_EQ(x.total, "20.00");
    EXPECT_EQ(x.qr_text, "01,10,044001900111,12345678,17.70,20240315,12345678901234567890,A1B2,");
    ASSERT_EQ(x.lines.size(), 1u);
    EXPECT_EQ(x.lines[0].name, "*文具*签字笔");
    EXPECT_EQ(x.lines[0].model, "0.5mm");
    EXPECT_EQ(x.lines[0].unit, "支");
    // The rate stays as its form writes it, 13% here and 0.06 in the other form, so whoever uses
    // the field meets both notations.
    EXPECT_EQ(x.lines[0].rate, "13%");
    EXPECT_EQ(x.lines[0].tax, "2.30");
}

// One input the reader must refuse. The name becomes part of the test's name, so it has to be
// unique in the table and made of letters, digits and underscores. reason_part is a piece of the
// expected message, which leaves the rest of the wording free to change.
struct RefusedCase {
    const char* name;
    std::string xml;
    const char* reason_part;
};

class RefusedXml : public ::testing::TestWithParam<RefusedCase> {};

// FAIL() records the failure and returns, so a document that is read by mistake can't pass
// unnoticed. An exception of another type isn't caught here, and googletest reports it as a
// failure too.
TEST_P(RefusedXml, IsRefusedWithItsReason) {
    try {
        read_invoice_xml(GetParam().xml);
        FAIL() << "read";
    } catch (const DocumentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason_part), std::string::npos) << e.what();
    }
}

// Both DTD cases must give the DTD reason, whether the entity points to a file or to other
// entities. no_number is well-formed and has the right root, so the missing number alone decides.
// too_large holds the limit's worth of spaces plus 21 bytes of tags, which puts it over the limit
// whatever the constant is.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedXml,
    ::testing::Values(
        RefusedCase{"malformed", "<EInvoice><Header><EIid>1</Header>", "已损坏"},
        RefusedCase{"outside_entity",
                    "<?xml version=\"1.0\"?><!DOCTYPE EInvoice [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                    "<EInvoice><Header><EIid>&e;</EIid></Header></EInvoice>",
                    "DTD"},
        RefusedCase{"inner_entities",
                    "<!DOCTYPE EInvoice [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><EInvoice>&b;</EInvoice>",
                    "DTD"},
        RefusedCase{"another_kind", "<?xml version=\"1.0\"?><html><body>1</body></html>", "不是电子发票"},
        RefusedCase{"no_number", "<EInvoice><EInvoiceData><BasicInformation/></EInvoiceData></EInvoice>", "没有发票号码"},
        RefusedCase{"too_large", "<EInvoice>" + std::string(MAX_INVOICE_XML_BYTES, ' ') + "</EInvoice>", "过大"}),
    [](const auto& info) { return std::string(info.param.name); });

// The root's local name decides and must match whole: EInvoice and eInvoice count, while EInvoices
// doesn't. Text that isn't XML, and no text, give false rather than an exception.
TEST(InvoiceXml, IsToldFromOtherXmlByItsRoot) {
    EXPECT_TRUE(looks_like_invoice_xml(FULLY_ELECTRONIC));
    EXPECT_TRUE(looks_like_invoice_xml(OLDER));
    // A byte order mark (EF BB BF), a comment and a namespace prefix must not get in the way. The
    // last hex escape ends at the < sign because that is no hex digit; a letter from a to f in its
    // place would be read into the escape.
    EXPECT_TRUE(looks_like_invoice_xml("\xEF\xBB\xBF<!-- issued --><fp:eInvoice xmlns:fp=\"x\"/>"));
    EXPECT_FALSE(looks_like_invoice_xml("<?xml version=\"1.0\"?><ofd:OFD/>"));
    EXPECT_FALSE(looks_like_invoice_xml("<EInvoices/>"));
    EXPECT_FALSE(looks_like_invoice_xml("not xml at all"));
    EXPECT_FALSE(looks_like_invoice_xml(""));
}

}  // namespace
