#include "parser/goods_list.h"

#include <algorithm>
#include <array>

#include "common/utf8_text.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/patterns.h"
#include "parser/reasons.h"

namespace tessavel::parser {

namespace {

// The titles of the forms: the e-invoice's attachment, the tax system's national list (older
// forms without "、服务"), the VAT list of the paper invoices. Every one ends in the word that
// makes a page a list, which the page must read.
constexpr std::array<std::string_view, 3> LIST_TITLES = {"销货清单", "销售货物或者提供应税劳务、服务清单",
                                                         "货物或应税劳务、服务清单"};
constexpr std::string_view LIST_WORD = "清单";
constexpr std::string_view POINTER_WORD = "详见";
constexpr std::string_view SUBTOTAL_WORD = "小计";
constexpr std::string_view TOTAL_WORD = "总计";
/// The national list names its invoice "所属增值税电子普通发票代码：… 号码：…".
constexpr std::string_view LIST_NUMBER_LABEL = "号码";
// How far after the code's digits the number's label may stand.
constexpr std::size_t NUMBER_LABEL_WITHIN = 12;

const Pattern& _number_after_label() {
    static const Pattern p("^" + std::string(WS) + "*" + std::string(COLON) + "?" + std::string(WS) +
                           "*(\\p{Nd}{8}(?:\\p{Nd}{12})?)(?!\\p{Nd})");
    return p;
}

const Pattern& _code_digits() {
    static const Pattern p("(\\p{Nd}{10}(?:\\p{Nd}{2})?)(?!\\p{Nd})");
    return p;
}

// The texts of line i's row from line i rightwards, in cx order, joined: a title or label the
// engine read as boxes of one or a few characters reads whole here.
std::string _row_from(const std::vector<TextLine>& lines, std::size_t i) {
    std::vector<const TextLine*> row;
    for (const TextLine& line : lines) {
        if (within(line.cy, lines[i].cy, ROW_HEIGHT) && line.cx >= lines[i].cx) row.push_back(&line);
    }
    std::stable_sort(row.begin(), row.end(), [](const TextLine* a, const TextLine* b) { return a->cx < b->cx; });
    std::string text;
    for (const TextLine* line : row) text += line->text;
    return text;
}

bool _is_title(std::string_view text) {
    for (std::string_view title : LIST_TITLES) {
        for (const LabelAt& at : find_label(text, title)) {
            if (text.substr(at.begin, at.end - at.begin).find(LIST_WORD) != std::string_view::npos) return true;
        }
    }
    return false;
}

bool _contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The amount on the row of the line where `word` is read.
std::optional<double> _row_amount(const std::vector<TextLine>& lines, const SpacedWords& words, std::string_view word,
                                  std::optional<double> amount_x) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto end = words.read(i, word);
        if (!end) continue;
        std::vector<TableCell> row;
        const TextLine* rightmost = nullptr;
        for (const TextLine& line : lines) {
            // The row is measured from the box the word ends in, so when 小 and 计 are separate
            // boxes only those right of 计 count.
            if (&line == &lines[i] || !within(line.cy, lines[*end].cy, ROW_HEIGHT) || line.cx <= lines[*end].cx) continue;
            TableCell cell = table_cell(line);
            // claim gives the nearest candidate's value even when that is empty, so cells without
            // a value are kept out.
            if (!cell.candidate || !cell.value) continue;
            if (!rightmost || line.cx > rightmost->cx) rightmost = &line;
            row.push_back(std::move(cell));
        }
        if (amount_x) {
            // A figure 175 or more from the heading's centre is not taken; the search then goes on
            // to the next line that reads as the word.
            if (auto value = claim(row, *amount_x)) return value;
        } else if (rightmost) {
            return table_cell(*rightmost).value;
        }
    }
    return std::nullopt;
}

}  // namespace

bool _is_goods_list_pointer(std::string_view item_name) {
    return _contains(item_name, POINTER_WORD) && _contains(item_name, "清单");
}

bool _is_goods_list(const std::vector<TextLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string row = _row_from(lines, i);
        if (!_contains(row, POINTER_WORD) && _is_title(row)) return true;
    }
    return false;
}

std::string _find_list_invoice_no(const std::vector<TextLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string row = _row_from(lines, i);
        for (const LabelAt& code : find_label(row, INVOICE_CODE_LABEL, {INVOICE_NO_LABEL})) {
            std::string_view rest = std::string_view(row).substr(code.end);
            if (const std::optional<Match> digits = _code_digits().find(rest)) {
                rest.remove_prefix(rest.find(digits->groups[1]) + digits->groups[1].size());
            }
            const std::size_t label = rest.find(LIST_NUMBER_LABEL);
            if (label == std::string_view::npos || code_point_count(rest.substr(0, label)) > NUMBER_LABEL_WITHIN) continue;
            if (auto m = _number_after_label().find(rest.substr(label + LIST_NUMBER_LABEL.size()))) return m->groups[1];
        }
    }
    return {};
}

ListSums _find_list_sums(const std::vector<TextLine>& lines) {
    const SpacedWords words(lines);
    std::optional<double> amount_x;
    for (std::size_t i = 0; i < lines.size() && !amount_x; ++i) {
        for (std::string_view heading : AMOUNT_HEADINGS) {
            // The box's whole text must be the heading: 金 额 matches, 小写金额 does not. With no match,
            // _row_amount takes the rightmost figure.
            if (words.bare(i) == heading) amount_x = lines[i].cx;
        }
    }
    return {_row_amount(lines, words, SUBTOTAL_WORD, amount_x), _row_amount(lines, words, TOTAL_WORD, amount_x)};
}

void _mark_goods_list(InvoiceRecord& record, const std::vector<TextLine>& lines) {
    const ListSums sums = _find_list_sums(lines);
    record.kind = PageKind::goods_list;
    // The list names its invoice by code and number; another number on it is none of its own.
    if (std::string no = _find_list_invoice_no(lines); !no.empty()) record.invoice_no = std::move(no);
    // A list prints no 价税合计; what the total's finder took there is one of its sums.
    record.total.reset();
    record.figures.sum_row_amount = sums.subtotal;
    record.goods_list.stated_total = sums.total;
    record.ok = false;
    record.reason = GOODS_LIST_UNMATCHED;
}

}  // namespace tessavel::parser
