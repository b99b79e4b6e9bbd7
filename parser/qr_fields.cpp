/*
 * Merges the first code that parses as an invoice's into the record. Text fields go through
 * _take_text and the amount through _take_amount, and both add what they overrule to one shared
 * note. When no code parses, the record stays untouched and qr_read is not set.
 */
#include "parser/qr_fields.h"

#include <cmath>
#include <optional>

#include "common/money.h"
#include "parser/figure_readings.h"
#include "parser/qr_payload.h"

namespace tessavel::parser {

namespace {

std::optional<InvoiceQr> _first_invoice_code(const std::vector<std::string>& codes) {
    for (const std::string& text : codes) {
        if (auto qr = parse_invoice_qr(text)) return qr;
    }
    return std::nullopt;
}

void _note(std::string& notes, const std::string& note) {
    notes += (notes.empty() ? "" : "；") + note;
}

void _take_text(std::string& field, const std::string& from_code, const char* name, std::string& notes) {
    // A field the code leaves empty never erases the page's reading.
    if (from_code.empty() || field == from_code) return;
    // Filling a blank field is no disagreement, so only an overruled reading is noted.
    if (!field.empty()) _note(notes, std::string(name) + "二维码为 " + from_code + "，票面读作 " + field + "，取二维码");
    field = from_code;
}

// The code's amount against the page's figure of the same meaning.
void _take_amount(std::optional<double>& figure, double from_code, bool whole_yuan, const char* name,
                  std::string& notes) {
    if (!figure) {
        figure = from_code;
        return;
    }
    if (same_money(*figure, from_code)) return;
    // A page figure of 99.60 rounds to 100, so a whole-yuan code of 100 agrees and the cents are
    // kept; a code of 99 is 1 away, and is noted and taken. The 0.5 only gives slack to comparing
    // doubles.
    const bool code_rounds_page = whole_yuan && std::abs(std::round(*figure) - from_code) < 0.5;
    if (code_rounds_page) return;
    _note(notes, std::string(name) + "二维码为 " + format_money(from_code) + "，票面读作 " + format_money(*figure) + "，取二维码");
    figure = from_code;
}

}  // namespace

void apply_invoice_qr(InvoiceRecord& record, const std::vector<std::string>& codes) {
    const std::optional<InvoiceQr> qr = _first_invoice_code(codes);
    if (!qr) return;
    std::string& notes = record.figures.qr_note;
    _take_text(record.invoice_no, qr->number, "发票号码", notes);
    _take_text(record.date, qr->date, "开票日期", notes);
    _take_text(record.invoice_code, qr->code, "发票代码", notes);
    _take_text(record.check_code, qr->check_code, "校验码", notes);
    const std::string_view type = invoice_type_of_qr_kind(qr->kind);
    // A kind missing from the table gives an empty type, and the page's own type stays.
    if (!type.empty()) record.invoice_type = std::string(type);
    if (qr_amount_includes_tax(qr->kind)) {
        _take_amount(record.total, qr->amount, qr->whole_yuan, "价税合计", notes);
    } else {
        _take_amount(record.figures.sum_row_amount, qr->amount, qr->whole_yuan, "合计金额", notes);
    }
    record.figures.qr_read = true;
}

}  // namespace tessavel::parser
