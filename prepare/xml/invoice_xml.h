#pragma once
// An invoice issued as XML: the fully electronic (数电) invoice's own file (root `EInvoice`), and
// the older electronic invoice's XML that OFD files carry (root `eInvoice`, prefix `fp:`). Every
// field is taken exactly as the file states it; nothing outside the file is ever read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::prepare {

/// A larger XML is no invoice: refused before it is parsed.
inline constexpr std::size_t MAX_INVOICE_XML_BYTES = 16u << 20;

/// One line of the items, each value as written in the file ("" where absent).
struct XmlInvoiceLine {
    std::string name;
    std::string model;
    std::string unit;
    std::string quantity;
    std::string unit_price;
    std::string amount;
    std::string rate;  ///< a fraction ("0.06") in 数电 files, "6%" or "0.06" in the older ones
    std::string tax;
};

struct XmlInvoice {
    std::string type;  ///< 电子发票（普通发票）, 增值税电子普通发票 …
    std::string code;  ///< 发票代码; "" on 数电 invoices
    std::string number;
    std::string date;  ///< year-month-day
    std::string buyer;
    std::string buyer_tax_id;
    std::string seller;
    std::string seller_tax_id;
    std::string amount_without_tax;  ///< 合计金额, as written
    std::string tax;                 ///< 合计税额, as written
    std::string total;               ///< 价税合计, as written
    std::string total_in_words;
    std::string check_code;
    std::string drawer;
    std::string remark;
    std::string qr_text;  ///< the older files' GraphCode: the text of the page's QR code
    std::vector<XmlInvoiceLine> lines;
};

/// Whether `bytes` begin like XML whose root is one of the two invoice roots: a cheap look at
/// the start, for telling an invoice XML from any other XML file of a folder.
bool looks_like_invoice_xml(std::string_view bytes);

/// The invoice in `bytes`. Throws DocumentError with the reason for XML that is too large,
/// malformed, declares a document type (DTD) or entities, is of another kind, or names no
/// invoice number.
XmlInvoice read_invoice_xml(std::string_view bytes);

}  // namespace tessavel::prepare
