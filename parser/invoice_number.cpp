// The invoice number: after its label, read as the form's words are, else a lone 20-digit line in the top right corner.

#include <string>

#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr double LONE_NUMBER_MIN_X = 0.55;  // share of the page width
constexpr double LONE_NUMBER_MAX_Y = 400;

// What follows a number's label: its colon, then the digits.
std::string _digits_after(int fewest) {
    return "^" + std::string(COLON) + std::string(WS) + "*(\\p{Nd}{" + std::to_string(fewest) + ",30})";
}

const Pattern& _invoice_no_digits() {
    static const Pattern p(_digits_after(8));
    return p;
}

const Pattern& _receipt_no_digits() {
    static const Pattern p(_digits_after(6));
    return p;
}

// The digits after the first place the label is read (the best reading first) that has them.
std::optional<std::string> _labelled(const std::string& full_text, std::string_view label, const Pattern& digits) {
    for (const LabelAt& at : find_label(full_text, label, NUMBER_LABELS)) {
        if (auto m = digits.find(std::string_view(full_text).substr(at.end))) return m->groups[1];
    }
    return std::nullopt;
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
    if (auto n = _labelled(full_text, INVOICE_NO_LABEL, _invoice_no_digits())) return *n;
    if (auto n = _labelled(full_text, RECEIPT_NO_LABEL, _receipt_no_digits())) return *n;
    if (auto m = _paper_no().find(full_text)) return m->groups[1];
    for (const TextLine& line : lines) {
        if (line.cx <= LONE_NUMBER_MIN_X * page_width || line.cy >= LONE_NUMBER_MAX_Y) continue;
        const std::string trimmed = trim_whitespace(line.text);
        if (_twenty_digits().match_whole(trimmed)) return trimmed;
    }
    return {};
}

}  // namespace tessavel::parser
