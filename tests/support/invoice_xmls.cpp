/*
 * Fills two invoice XML layouts with the caller's number, parties, date and total. The goods
 * lines, tax ids and partial sums are fixed and the same in both, so a test can expect the same
 * items from either layout.
 */
#include "tests/support/invoice_xmls.h"

namespace tessavel::testing {

// The fixed figures agree with each other: 5 x 160 = 800.00 and 10 x 20 = 200.00 make 1000.00, and
// 13% tax gives 104.00 + 26.00 = 130.00. The total in words is fixed at 1130, so only a `total` of
// 1130.00 matches it; another value makes the figures and the words disagree.
std::string digital_invoice_xml(const InvoiceXmlFields& f) {
    // Fields go in unescaped, so a name with & or < must come already escaped. The number is
    // written twice, in the header and in the supervision part, and the date gets a fixed time
    // after it.
    return R"(<?xml version="1.0" encoding="UTF-8"?><EInvoice><Header><EIid>)" + f.number +
           R"(</EIid><InherentLabel><EInvoiceType><LabelCode>02</LabelCode><LabelName>普通发票</LabelName>)"
           R"(</EInvoiceType></InherentLabel></Header><EInvoiceData><SellerInformation>)"
           R"(<SellerIdNum>91310115MA1K4EFG7J</SellerIdNum><SellerName>)" + f.seller +
           R"(</SellerName></SellerInformation><BuyerInformation><BuyerIdNum>91110108MA01ABCD2H</BuyerIdNum><BuyerName>)" +
           f.buyer +
           R"(</BuyerName></BuyerInformation><BasicInformation><TotalAmWithoutTax>1000.00</TotalAmWithoutTax>)"
           R"(<TotalTaxAm>130.00</TotalTaxAm><TotalTax-includedAmount>)" + f.total +
           R"(</TotalTax-includedAmount><TotalTax-includedAmountInChinese>壹仟壹佰叁拾圆整</TotalTax-includedAmountInChinese>)"
           R"(</BasicInformation><IssuItemInformation><ItemName>*办公用品*打印纸</ItemName><SpecMod>A4 70g</SpecMod>)"
           R"(<MeaUnits>箱</MeaUnits><Quantity>5</Quantity><UnPrice>160</UnPrice><Amount>800.00</Amount>)"
           R"(<TaxRate>0.13</TaxRate><ComTaxAm>104.00</ComTaxAm></IssuItemInformation><IssuItemInformation>)"
           R"(<ItemName>*办公用品*签字笔</ItemName><SpecMod>0.5mm</SpecMod><MeaUnits>盒</MeaUnits><Quantity>10</Quantity>)"
           R"(<UnPrice>20</UnPrice><Amount>200.00</Amount><TaxRate>0.13</TaxRate><ComTaxAm>26.00</ComTaxAm>)"
           R"(</IssuItemInformation></EInvoiceData><TaxSupervisionInfo><InvoiceNumber>)" + f.number +
           R"(</InvoiceNumber><IssueTime>)" + f.date + R"( 10:11:12</IssueTime></TaxSupervisionInfo></EInvoice>)";
}

// Here the elements carry the fp prefix, the rate is written as 13% instead of 0.13, and there is
// no total in words.
std::string older_invoice_xml(const InvoiceXmlFields& f) {
    std::string compact_date;
    for (const char c : f.date) {
        // This layout writes the date without hyphens: 2024-05-01 becomes 20240501.
        if (c != '-') compact_date += c;
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?><eInvoice xmlns:fp="http://www.example.org/fp">)"
           R"(<fp:InvoiceNo>)" + f.number + R"(</fp:InvoiceNo><fp:IssueDate>)" + compact_date +
           R"(</fp:IssueDate><fp:Buyer><fp:BuyerName>)" + f.buyer +
           R"(</fp:BuyerName><fp:BuyerTaxID>91110108MA01ABCD2H</fp:BuyerTaxID></fp:Buyer><fp:Seller><fp:SellerName>)" +
           f.seller +
           R"(</fp:SellerName><fp:SellerTaxID>91310115MA1K4EFG7J</fp:SellerTaxID></fp:Seller><fp:GoodsInfos>)"
           R"(<fp:GoodsInfo><fp:Item>*办公用品*打印纸</fp:Item><fp:SpecMod>A4 70g</fp:SpecMod>)"
           R"(<fp:MeasurementDimension>箱</fp:MeasurementDimension><fp:Quantity>5</fp:Quantity><fp:Price>160</fp:Price>)"
           R"(<fp:Amount>800.00</fp:Amount><fp:TaxScheme>13%</fp:TaxScheme><fp:TaxAmount>104.00</fp:TaxAmount></fp:GoodsInfo>)"
           R"(<fp:GoodsInfo><fp:Item>*办公用品*签字笔</fp:Item><fp:SpecMod>0.5mm</fp:SpecMod>)"
           R"(<fp:MeasurementDimension>盒</fp:MeasurementDimension><fp:Quantity>10</fp:Quantity><fp:Price>20</fp:Price>)"
           R"(<fp:Amount>200.00</fp:Amount><fp:TaxScheme>13%</fp:TaxScheme><fp:TaxAmount>26.00</fp:TaxAmount></fp:GoodsInfo>)"
           R"(</fp:GoodsInfos><fp:TaxExclusiveTotalAmount>1000.00</fp:TaxExclusiveTotalAmount>)"
           R"(<fp:TaxTotalAmount>130.00</fp:TaxTotalAmount><fp:TaxInclusiveTotalAmount>)" + f.total +
           R"(</fp:TaxInclusiveTotalAmount></eInvoice>)";
}

}  // namespace tessavel::testing
