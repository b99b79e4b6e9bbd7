#pragma once
// Invoice XML files as issuers write them, from a few fields, for the tests that hold a page
// against its invoice's XML.

#include <string>

namespace tessavel::testing {

/// The fields a test varies; the rest are those of the sample 电子发票_办公用品.
struct InvoiceXmlFields {
    std::string number = "24312000000012345678";
    std::string date = "2024-05-06";
    std::string buyer = "北京某某科技有限公司";
    std::string seller = "上海某某文化用品有限公司";
    std::string total = "1130.00";
};

/// The 数电 invoice (root EInvoice) of the sample 电子发票_办公用品 (samples/expected.json), its
/// two lines and tax numbers included, with `fields` in place of its own.
std::string digital_invoice_xml(const InvoiceXmlFields& fields = {});

/// The older electronic invoice's XML (root eInvoice, prefix fp:) of the same invoice.
std::string older_invoice_xml(const InvoiceXmlFields& fields = {});

}  // namespace tessavel::testing
