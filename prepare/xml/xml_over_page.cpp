/*
 * Takes every value from the XML and uses the drawn record as a second reading of the same
 * invoice. The two compare helpers append to one string inside the record being returned, so the
 * order of the calls is the order of the note, and a note that stays empty means no disagreement
 * was found.
 */
#include "prepare/xml/xml_over_page.h"

#include <optional>
#include <string>

#include "common/money.h"
#include "prepare/xml/xml_record.h"

namespace tessavel::prepare {

namespace {

// The separator goes in front of each entry but the first, so the callers need not know which
// comparison spoke first.
void _note(std::string& notes, const char* name, const std::string& xml, const std::string& page) {
    notes += (notes.empty() ? "" : "；") + std::string(name) + " XML 为 " + xml + "，票面读作 " + page + "，取 XML";
}

void _compare_text(const std::string& xml, const std::string& page, const char* name, std::string& notes) {
    if (!page.empty() && page != xml) _note(notes, name, xml.empty() ? "空" : xml, page);
}

void _compare_amount(const std::optional<double>& xml, const std::optional<double>& page, const char* name,
                     std::string& notes) {
    // Both sides are rounded first, so 943.3962264151 in the XML agrees with 943.40 on the page.
    // An amount the XML lacks but the page shows is noted as "空".
    if (!page || (xml && round2(*xml) == round2(*page))) return;
    _note(notes, name, xml ? format_money(*xml) : "空", format_money(*page));
}

}  // namespace

parser::InvoiceRecord record_over_page(const XmlInvoice& invoice, const parser::InvoiceRecord& drawn) {
    parser::InvoiceRecord record = record_of_xml(invoice, drawn.file);
    record.source = drawn.source;
    // Must follow the copy of the page's source, which brings the page's own channel with it.
    record.source.channel = parser::Channel::xml;
    std::string& notes = record.figures.xml_note;
    _compare_text(record.invoice_no, drawn.invoice_no, "发票号码", notes);
    _compare_text(record.invoice_code, drawn.invoice_code, "发票代码", notes);
    _compare_text(record.date, drawn.date, "开票日期", notes);
    _compare_text(record.buyer, drawn.buyer, "购买方", notes);
    _compare_text(record.buyer_tax_id, drawn.buyer_tax_id, "购买方纳税人识别号", notes);
    _compare_text(record.seller, drawn.seller, "销售方", notes);
    _compare_text(record.seller_tax_id, drawn.seller_tax_id, "销售方纳税人识别号", notes);
    _compare_text(record.check_code, drawn.check_code, "校验码", notes);
    _compare_amount(record.figures.sum_row_amount, drawn.figures.sum_row_amount, "合计金额", notes);
    _compare_amount(record.figures.sum_row_tax, drawn.figures.sum_row_tax, "合计税额", notes);
    _compare_amount(record.total, drawn.total, "价税合计", notes);
    return record;
}

}  // namespace tessavel::prepare
