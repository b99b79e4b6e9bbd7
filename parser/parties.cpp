// Buyer and seller: the "名称：" rows under the buyer and seller labels, else the first two
// name rows from top to bottom; on fee receipts the payer stands in for the buyer.

#include <algorithm>
#include <string>
#include <tuple>

#include "parser/finders.h"
#include "parser/keywords.h"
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

const Pattern& name_mark() {
    static const Pattern p("称" + std::string(WS) + "*" + std::string(COLON));
    return p;
}

const Pattern& payer_mark() {
    static const Pattern p(std::string(PAYER_LABEL) + std::string(COLON) + std::string(WS) + "*([^\\p{White_Space}]+)");
    return p;
}

const Pattern& leading_label() {
    static const Pattern p("^[^:：]{0," + std::to_string(LABEL_MAX_CHARS) + "}" + std::string(COLON));
    return p;
}

bool is_name_row(const TextLine& line) {
    return !contains_any(line.text, NOT_NAME_ROW) && name_mark().find(line.text).has_value();
}

std::vector<NameRow> collect_name_rows(const std::vector<TextLine>& lines) {
    std::vector<NameRow> rows;
    for (const TextLine& line : lines) {
        if (is_name_row(line)) rows.push_back({&line, _name_value(line.text)});
    }
    return rows;
}

const TextLine* first_line(const std::vector<TextLine>& lines, auto&& pred) {
    const auto it = std::find_if(lines.begin(), lines.end(), pred);
    return it == lines.end() ? nullptr : &*it;
}

// The topmost name row in the window below a label; the label's cy alone counts.
std::optional<std::string> value_under(const TextLine& label, const std::vector<NameRow>& rows) {
    const NameRow* best = nullptr;
    auto key = [](const NameRow* r) { return std::make_tuple(r->line->cy, std::string_view(r->line->text)); };
    for (const NameRow& r : rows) {
        if (r.line->cy <= label.cy - WINDOW_ABOVE || r.line->cy >= label.cy + WINDOW_BELOW) continue;
        if (!best || key(&r) < key(best)) best = &r;
    }
    if (!best) return std::nullopt;
    return best->value;
}

std::vector<const NameRow*> top_to_bottom(const std::vector<NameRow>& rows) {
    std::vector<const NameRow*> sorted;
    for (const NameRow& r : rows) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), [](const NameRow* a, const NameRow* b) {
        if (a->line->cy != b->line->cy) return a->line->cy < b->line->cy;
        return a->line->cx < b->line->cx;
    });
    return sorted;
}

}  // namespace

std::string _name_value(std::string_view text) {
    if (auto m = leading_label().find(text)) text.remove_prefix(m->groups[0].size());
    return trim_whitespace(text);
}

std::pair<std::string, std::string> _find_parties(const std::vector<TextLine>& lines) {
    const std::vector<NameRow> rows = collect_name_rows(lines);
    std::string buyer;
    std::string seller;

    for (const TextLine& line : lines) {
        if (auto m = payer_mark().find(line.text)) {
            buyer = m->groups[1];
            break;
        }
    }

    const TextLine* buyer_label = first_line(lines, [](const TextLine& l) {
        return contains(l.text, BUYER_LABEL) && !contains(l.text, PAYER_LABEL);
    });
    const TextLine* seller_label = first_line(lines, [](const TextLine& l) { return contains_any(l.text, SELLER_LABELS); });
    if (buyer_label) {
        if (auto v = value_under(*buyer_label, rows)) buyer = *v;
    }
    if (seller_label) {
        if (auto v = value_under(*seller_label, rows)) seller = *v;
    }

    auto top_pair = [&] {
        const auto ordered = top_to_bottom(rows);
        return std::pair{ordered[0]->value, ordered[1]->value};
    };
    if ((buyer.empty() || seller.empty()) && rows.size() >= 2) {
        std::tie(buyer, seller) = top_pair();
    } else if (buyer.empty() && rows.size() == 1) {
        buyer = rows.front().value;
    }
    return {buyer, seller};
}

}  // namespace tessavel::parser
