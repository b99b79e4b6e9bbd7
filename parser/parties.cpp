// Buyer and seller: the "名称：" rows under the buyer and seller labels, else the first two
// name rows from top to bottom (a name whose label was lost on the row above its tax number's);
// on fee receipts the payer stands in for the buyer. A seal's words or a signature line is never
// a party; a name is read across its line's boxes (parser/party_names.h).

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "parser/finders.h"
#include "parser/form_labels.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/party_names.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr std::size_t LABEL_MAX_CHARS = 8;
constexpr double WINDOW_ABOVE = 20;   // label window: strictly between cy - 20 and cy + 200
constexpr double WINDOW_BELOW = 200;

struct NameRow {
    const TextLine* line;
    std::string value;
};


const Pattern& _payer_mark() {
    static const Pattern p(std::string(PAYER_LABEL) + std::string(COLON) + std::string(WS) + "*([^\\p{White_Space}]+)");
    return p;
}

// The payer after "交款人：", its label read as the form's words are ("交教人："); the cashier's
// signature line ("收款人：") is no payer's.
std::optional<std::string> _payer(const TextLine& line) {
    if (contains(line.text, PAYER_LABEL)) {
        if (std::optional<Match> m = _payer_mark().find(line.text)) return m->groups[1];
        return std::nullopt;
    }
    static const std::string mark = std::string(PAYER_LABEL) + "：";
    const std::string bare = trim_whitespace(line.text);
    if (is_signature_line(bare)) return std::nullopt;
    for (const LabelAt& at : find_label(bare, mark)) {
        if (at.begin != 0) continue;
        const std::string value = trim_whitespace(std::string_view(bare).substr(at.end));
        const std::string word = value.substr(0, std::min(value.find(' '), value.find("\u3000")));
        if (!word.empty()) return word;
    }
    return std::nullopt;
}

// Fee receipts name the payee only beside their seal: "收款单位（章）：…".
const Pattern& _payee_mark() {
    static const Pattern p(std::string(PAYEE_LABEL) + "(?:[（(]章[)）])?" + std::string(WS) + "*" + std::string(COLON) +
                           std::string(WS) + "*(.*)");
    return p;
}

const Pattern& _leading_label() {
    static const Pattern p("^[^:：]{0," + std::to_string(LABEL_MAX_CHARS) + "}" + std::string(COLON));
    return p;
}

// "名　称：" whose colon a photo lost, its company in the box beside it.
bool _is_bare_name_label(const TextLine& line) { return remove_whitespace(line.text) == NAME_LABEL; }

// "名" alone where "名　称：" is printed letter-spaced: its other half lost, or read in a box of its
// own beside it ("称：…", the name row then).
bool _is_label_half(const TextLine& line) { return remove_whitespace(line.text) == first_code_points(NAME_LABEL, 1); }

// "名称：" is read as the form's words are, with its colon: "名桥：", "称：" ("名" lost).
bool _is_name_row(const TextLine& line) {
    static const std::string mark = std::string(NAME_LABEL) + "：";
    return !contains_any(line.text, NOT_NAME_ROW) && (!find_label(line.text, mark).empty() || _is_bare_name_label(line));
}

// "名称：" in one box and the company in the next one to its right. A seal stamped over the
// line is passed over; a signature line beside it ("复核人：…") is no party's.
// After "名" alone, a character alone is the label's other half, misread.
std::optional<std::size_t> _box_beside(std::size_t row, const std::vector<TextLine>& lines, const std::vector<bool>& name_row) {
    bool half = _is_label_half(lines[row]);
    for (std::size_t j : boxes_beside(lines, row)) {
        if (name_row[j]) return std::nullopt;
        const std::string text = trim_whitespace(lines[j].text);
        if (std::exchange(half, false) && code_point_count(text) == 1) continue;
        if (!is_seal_or_signature(text)) return j;
        if (!is_seal(text)) return std::nullopt;
    }
    return std::nullopt;
}

std::string _value_beside(std::size_t row, const std::vector<TextLine>& lines, const std::vector<bool>& name_row) {
    const std::optional<std::size_t> j = _box_beside(row, lines, name_row);
    return j ? trim_whitespace(lines[*j].text) : std::string();
}

// A party's name as read, unless it is a seal's words or a signature line.
std::string _party(std::string value) {
    return is_seal_or_signature(value) ? std::string() : without_repeated_tail(value);
}

std::vector<bool> _name_row_marks(const std::vector<TextLine>& lines) {
    std::vector<bool> name_row(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) name_row[i] = _is_name_row(lines[i]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!_is_label_half(lines[i])) continue;
        const std::optional<std::size_t> beside = box_beside(lines, i);
        name_row[i] = beside && !name_row[*beside];
    }
    return name_row;
}

// The boxes a name does not go on into: another name row, a seal, a signature line.
std::vector<bool> _name_ends(const std::vector<TextLine>& lines, const std::vector<bool>& name_row) {
    std::vector<bool> ends(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ends[i] = name_row[i] || is_seal_or_signature(trim_whitespace(lines[i].text));
    return ends;
}

std::vector<NameRow> _collect_name_rows(const std::vector<TextLine>& lines, const std::vector<bool>& name_row) {
    const std::vector<bool> ends = _name_ends(lines, name_row);
    std::vector<NameRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!name_row[i]) continue;
        const bool bare = _is_bare_name_label(lines[i]) || _is_label_half(lines[i]);
        std::string value = bare ? std::string() : _name_value(lines[i].text);
        std::optional<std::size_t> box = i;
        if (value.empty() && (box = _box_beside(i, lines, name_row))) value = trim_whitespace(lines[*box].text);
        if (box) value = with_overlapping_boxes(std::move(value), *box, lines, ends);
        rows.push_back({&lines[i], _party(std::move(value))});
    }
    return rows;
}

const TextLine* _first_line(const std::vector<TextLine>& lines, auto&& pred) {
    const auto it = std::find_if(lines.begin(), lines.end(), pred);
    return it == lines.end() ? nullptr : &*it;
}

// Side by side, both label windows hold both name rows: of the topmost ones (within a row
// height) the one nearest the label horizontally is the label's own.
std::optional<std::string> _value_under(const TextLine& label, const std::vector<NameRow>& rows) {
    std::vector<const NameRow*> inside;
    for (const NameRow& r : rows) {
        if (r.line->cy > label.cy - WINDOW_ABOVE && r.line->cy < label.cy + WINDOW_BELOW) inside.push_back(&r);
    }
    if (inside.empty()) return std::nullopt;
    double top = inside.front()->line->cy;
    for (const NameRow* r : inside) top = std::min(top, r->line->cy);
    const NameRow* best = nullptr;
    auto key = [&](const NameRow* r) {
        return std::make_tuple(std::fabs(r->line->cx - label.cx), r->line->cy, std::string_view(r->line->text));
    };
    for (const NameRow* r : inside) {
        if (within(r->line->cy, top, ROW_HEIGHT) && (!best || key(r) < key(best))) best = r;
    }
    return best->value;
}

// Rows less than a row height apart stand side by side, left first; their cy differ by noise.
std::vector<const NameRow*> _top_to_bottom(const std::vector<NameRow>& rows) {
    std::vector<const NameRow*> sorted;
    for (const NameRow& r : rows) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NameRow* a, const NameRow* b) { return a->line->cy < b->line->cy; });
    std::vector<const NameRow*> ordered;
    for (auto& row : group_rows(sorted, [](const NameRow* r) { return r->line->cy; })) {
        std::stable_sort(row.begin(), row.end(),
                         [](const NameRow* a, const NameRow* b) { return a->line->cx < b->line->cx; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    return ordered;
}

// The text after the payee label, else the box beside it; "" when only the seal follows.
std::string _payee(const std::vector<TextLine>& lines, const std::vector<bool>& name_row) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!contains(lines[i].text, PAYEE_LABEL)) continue;
        const std::optional<Match> m = _payee_mark().find(lines[i].text);
        if (!m) continue;
        const std::string own = _party(trim_whitespace(m->groups[1]));
        return own.empty() ? _value_beside(i, lines, name_row) : own;
    }
    return {};
}

// The form prints a party's name on the row right above its tax number's. Where its "名称："
// was lost, the line nearest above the number's label, overlapping it from side to side, is the
// name: unless a name row stands there, or the line is a label, a seal or no name at all.
constexpr double NAME_ABOVE_NUMBER = 3 * ROW_HEIGHT;

double _left(const TextLine& l) { return l.cx - l.half_width; }
double _right(const TextLine& l) { return l.cx + l.half_width; }

bool _side_by_side_overlap(const TextLine& a, const TextLine& b) {
    return a.half_width > 0 && b.half_width > 0 && _left(a) < _right(b) && _left(b) < _right(a);
}

bool _holds_tax_label(std::string_view text) {
    return std::any_of(TAX_ID_LABELS.begin(), TAX_ID_LABELS.end(),
                       [&](std::string_view label) { return !find_label(text, label).empty(); });
}

std::optional<NameRow> _name_above_number(const TextLine& number, const std::vector<TextLine>& lines,
                                          const std::vector<bool>& name_row) {
    const TextLine* above = nullptr;
    for (const TextLine& l : lines) {
        if (l.cy > number.cy - ROW_HEIGHT / 2 || !_side_by_side_overlap(l, number)) continue;
        if (!above || l.cy > above->cy) above = &l;
    }
    if (!above || number.cy - above->cy > NAME_ABOVE_NUMBER) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        if (name_row[i] && l.cy > above->cy - ROW_HEIGHT && l.cy < number.cy && l.cx > _left(number) && l.cx < _right(number))
            return std::nullopt;
    }
    const std::string text = trim_whitespace(above->text);
    if (!has_ideograph_or_star(text) || _leading_label().find(text) || contains_any(text, NOT_NAME_ROW) ||
        is_form_label(text) || is_seal_or_signature(text) || _holds_tax_label(text))
        return std::nullopt;
    return NameRow{above, _party(text)};
}

// Names whose label was lost, when the labels read name fewer than both parties.
void _add_names_above_numbers(std::vector<NameRow>& rows, const std::vector<TextLine>& lines,
                              const std::vector<bool>& name_row) {
    if (rows.size() >= 2) return;
    for (const TextLine& l : lines) {
        if (contains(l.text, PAYER_LABEL) || !_holds_tax_label(l.text)) continue;
        if (std::optional<NameRow> r = _name_above_number(l, lines, name_row)) rows.push_back(std::move(*r));
    }
}

bool _values_differ(const std::vector<NameRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [&](const NameRow& r) { return r.value != rows.front().value; });
}

}  // namespace

std::string _name_value(std::string_view text) {
    if (_leading_label().find(text)) {
        // The label ends at the first colon; cut there in the UTF-8 itself.
        const std::size_t ascii = text.find(':');
        const std::size_t wide = text.find("：");
        text.remove_prefix(ascii < wide ? ascii + 1 : wide + std::string_view("：").size());
    }
    return trim_whitespace(text);
}

std::pair<std::string, std::string> _find_parties(const std::vector<TextLine>& lines) {
    const std::vector<bool> name_row = _name_row_marks(lines);
    std::vector<NameRow> rows = _collect_name_rows(lines, name_row);
    _add_names_above_numbers(rows, lines, name_row);
    std::string buyer;
    std::string seller;

    for (const TextLine& line : lines) {
        if (std::optional<std::string> payer = _payer(line)) {
            buyer = _party(std::move(*payer));
            break;
        }
    }

    const TextLine* buyer_label = _first_line(lines, [](const TextLine& l) {
        return contains(l.text, BUYER_LABEL) && !contains(l.text, PAYER_LABEL);
    });
    const TextLine* seller_label = _first_line(lines, [](const TextLine& l) { return contains_any(l.text, SELLER_LABELS); });
    if (buyer_label) {
        if (auto v = _value_under(*buyer_label, rows)) buyer = *v;
    }
    if (seller_label) {
        if (auto v = _value_under(*seller_label, rows)) seller = *v;
    }

    auto top_pair = [&] {
        const auto ordered = _top_to_bottom(rows);
        return std::pair{ordered[0]->value, ordered[1]->value};
    };
    if ((buyer.empty() || seller.empty()) && rows.size() >= 2) {
        std::tie(buyer, seller) = top_pair();
    } else if (buyer.empty() && rows.size() == 1) {
        buyer = rows.front().value;
    }

    // One company as both parties is never right when the page names two.
    if (buyer == seller && _values_differ(rows)) std::tie(buyer, seller) = top_pair();
    if (seller.empty()) seller = _payee(lines, name_row);
    return {buyer, seller};
}

}  // namespace tessavel::parser
