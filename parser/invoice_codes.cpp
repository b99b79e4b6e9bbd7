// The invoice code (发票代码) and the check code (校验码): digits after their labels.

#include <string>

#include "common/utf8_text.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/patterns.h"

namespace tessavel::parser {

namespace {

// The check code is printed in four groups of five; a text layer keeps their spaces.
const Pattern& _check_code_digits() {
    static const Pattern p("((?:\\p{Nd}" + std::string(WS) + "*){19}\\p{Nd})(?!\\p{Nd})");
    return p;
}

}  // namespace

std::string _find_invoice_code(const std::string& full_text) {
    for (const LabelAt& at : find_label(full_text, INVOICE_CODE_LABEL, NUMBER_LABELS)) {
        std::size_t i = at.end;
        // The label's colon (full-width or ASCII) and spaces before the digits.
        while (i < full_text.size() && (full_text[i] == ':' || full_text[i] == ' ')) ++i;
        if (full_text.compare(i, 3, "：") == 0) i += 3;
        while (i < full_text.size() && full_text[i] == ' ') ++i;
        std::string digits;
        while (i < full_text.size() && full_text[i] >= '0' && full_text[i] <= '9') digits += full_text[i++];
        if (digits.size() == 10 || digits.size() == 12) return digits;
    }
    return "";
}

std::string _find_check_code(const std::vector<TextLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const LabelAt& at : find_label(lines[i].text, CHECK_CODE_LABEL)) {
            const std::string value = value_after_label(lines, i, at);
            const std::optional<Match> m = _check_code_digits().find(value);
            if (m && value.starts_with(m->groups[1])) return remove_whitespace(m->groups[1]);
        }
    }
    return "";
}

}  // namespace tessavel::parser
