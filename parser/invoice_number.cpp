// The invoice number: labelled on the page, else a lone 20-digit line in the top right corner.

#include <string>

#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr double LONE_NUMBER_MIN_X = 0.55;  // share of the page width
constexpr double LONE_NUMBER_MAX_Y = 400;

std::string _labelled(std::string_view label, int fewest) {
    return std::string(label) + std::string(COLON) + std::string(WS) + "*(\\p{Nd}{" + std::to_string(fewest) + ",30})";
}

const Pattern& _invoice_no_label() {
    static const Pattern p(_labelled(INVOICE_NO_LABEL, 8));
    return p;
}

const Pattern& _receipt_no_label() {
    static const Pattern p(_labelled(RECEIPT_NO_LABEL, 6));
    return p;
}

// Older paper VAT invoices print their number only as "No 12345678". Tried before the lone
// 20-digit line, or the check code those invoices also print would win.
const Pattern& _paper_no() {
    static const Pattern p("(?:No|NO|№)" + std::string(WS) + "*(\\p{Nd}{8})(?!\\p{Nd})");
    return p;
}

const Pattern& _twenty_digits() {
    static const Pattern p("\\p{Nd}{20}");
    return p;
}

}  // namespace

std::string _find_invoice_no(const std::string& full_text, const std::vector<TextLine>& lines, double page_width) {
    for (const Pattern* p : {&_invoice_no_label(), &_receipt_no_label(), &_paper_no()}) {
        if (auto m = p->find(full_text)) return m->groups[1];
    }
    for (const TextLine& line : lines) {
        if (line.cx <= LONE_NUMBER_MIN_X * page_width || line.cy >= LONE_NUMBER_MAX_Y) continue;
        const std::string trimmed = trim_whitespace(line.text);
        if (_twenty_digits().match_whole(trimmed)) return trimmed;
    }
    return {};
}

}  // namespace tessavel::parser
