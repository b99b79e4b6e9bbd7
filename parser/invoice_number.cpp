// The invoice number: after its label, read as the form's words are, else a lone 20-digit line in the top right corner,
// else 20 digits after a colon there whose label was misread past finding.

#include <algorithm>
#include <optional>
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

// What follows a number's label: its colon, then the digits. A label read with its last
// character misread ("发票号号") is found one character short, equally cheap: up to two
// characters of it may stand before the colon.
std::string _digits_after(int fewest) {
    return "^[^\\p{Nd}\\p{White_Space}:：]{0,2}" + std::string(COLON) + std::string(WS) + "*(\\p{Nd}{" +
           std::to_string(fewest) + ",30})";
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

// The number's line in the page's top read with its label past finding ("联票号：", "号："): a
// few other characters, the colon, then the 20 digits and nothing else. The page's top is a
// share of the height its lines take, whatever the resolution.
constexpr int MISREAD_LABEL_MAX_CHARS = 4;
constexpr double TOP_SHARE = 0.2;

const Pattern& _number_after_misread_label() {
    static const Pattern p("^([^\\p{Nd}\\p{White_Space}:：]{0," + std::to_string(MISREAD_LABEL_MAX_CHARS) + "})" +
                           std::string(COLON) + std::string(WS) + "*(\\p{Nd}{20})$");
    return p;
}

std::optional<std::string> _after_misread_label(const std::vector<TextLine>& lines, double page_width) {
    if (lines.empty()) return std::nullopt;
    const auto [lowest, highest] = std::minmax_element(lines.begin(), lines.end(),
                                                       [](const TextLine& a, const TextLine& b) { return a.cy < b.cy; });
    const double top_end = lowest->cy + TOP_SHARE * (highest->cy - lowest->cy);
    for (const TextLine& line : lines) {
        if (line.cx <= LONE_NUMBER_MIN_X * page_width || line.cy > top_end) continue;
        const auto m = _number_after_misread_label().find(trim_whitespace(line.text));
        if (!m) continue;
        // The older forms' check code and the code stand there too: their labels are no misread number label.
        const std::string& label = m->groups[1];
        if (!find_label(label, CHECK_CODE_LABEL).empty() || !find_label(label, INVOICE_CODE_LABEL).empty() ||
            !find_label(label, RECEIPT_CODE_LABEL).empty())
            continue;
        return m->groups[2];
    }
    return std::nullopt;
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
    if (auto n = _after_misread_label(lines, page_width)) return *n;
    return {};
}

}  // namespace tessavel::parser
