#pragma once
// A fully electronic invoice issued as XML, the smallest that is whole: 甲公司, number
// 24442000000123456789, 2024-11-05, 100.00 + 6.00 = 106.00.

#include <string_view>

namespace tessavel::testing {

inline constexpr std::string_view SMALL_XML_INVOICE =
    "<EInvoice><EInvoiceData><SellerInformation><SellerName>甲公司</SellerName></SellerInformation>"
    "<BasicInformation><TotalAmWithoutTax>100.00</TotalAmWithoutTax><TotalTaxAm>6.00</TotalTaxAm>"
    "<TotalTax-includedAmount>106.00</TotalTax-includedAmount></BasicInformation></EInvoiceData>"
    "<TaxSupervisionInfo><InvoiceNumber>24442000000123456789</InvoiceNumber>"
    "<IssueTime>2024-11-05 10:11:12</IssueTime></TaxSupervisionInfo></EInvoice>";

}  // namespace tessavel::testing
