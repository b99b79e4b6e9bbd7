#pragma once
// What an invoice's QR code says: "01,TYPE,CODE,NUMBER,AMOUNT,YYYYMMDD,CHECK,CRC", each field
// exact. A text of any other shape says nothing: a false reading is worse than none.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel::parser {

struct InvoiceQr {
    std::string kind;        ///< the two-digit type: "01", "04", "10", "31", "32" …
    std::string code;        ///< 发票代码 (10 or 12 digits); empty on fully electronic invoices
    std::string number;      ///< 发票号码 (8 or 20 digits)
    double amount = 0;       ///< 合计金额 on the older forms, 价税合计 on fully electronic ones
    bool whole_yuan = false;  ///< the amount was written without a decimal point
    std::string date;        ///< year-month-day, as the record keeps dates
    std::string check_code;  ///< 校验码 where given, else ""
};

/// The fields of an invoice's QR text; no value for a text that does not parse exactly so.
std::optional<InvoiceQr> parse_invoice_qr(std::string_view text);

/// The invoice type a QR type names ("增值税专用发票" …); "" for a type this system does not know.
std::string_view invoice_type_of_qr_kind(std::string_view kind);

/// Whether the QR's amount is the 价税合计 (fully electronic invoices) rather than the 合计金额.
bool qr_amount_includes_tax(std::string_view kind);

}  // namespace tessavel::parser
