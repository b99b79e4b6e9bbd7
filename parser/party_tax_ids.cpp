// The buyer's and the seller's tax numbers: the numbers after the tax-number labels, and the
// credit codes the check confirms after a label misread past reading, each given to the party
// its label names, else in the order the forms print the parties (buyer first, above or to the
// left), and a lone one to the party whose name stands nearer.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/party_names.h"
#include "parser/tax_id.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

enum class Party { unknown, buyer, seller };

struct NumberAt {
    const TextLine* line;
    std::string id;
    Party party;
};

// The label that ends last in the line ("统一社会信用代码/纳税人识别号：" holds both), if any.
std::optional<LabelAt> _last_label(const std::string& text) {
    std::optional<LabelAt> last;
    for (std::string_view label : TAX_ID_LABELS) {
        for (const LabelAt& at : find_label(text, label)) {
            if (!last || at.end > last->end) last = at;
        }
    }
    return last;
}

Party _named_party(std::string_view before_label) {
    if (contains_any(before_label, BUYER_WORDS)) return Party::buyer;
    if (contains_any(before_label, SELLER_WORDS)) return Party::seller;
    return Party::unknown;
}

// The number read after a label's colon in line i. A label's box that took the number's first
// characters overlaps the box holding the whole number, read again at the seam.
std::string _number_read(const std::vector<TextLine>& lines, std::size_t i, const std::string& value) {
    std::string id = tax_id_from_reading(value);
    if (!id.empty()) return id;
    return tax_id_from_reading(with_overlapping_boxes(value, i, lines, std::vector<bool>(lines.size())));
}

// A credit code after a colon whose label was misread past reading ("纳税人R号："): the check
// character confirms it.
std::optional<NumberAt> _checked_number(const std::vector<TextLine>& lines, std::size_t i) {
    const std::string_view text = lines[i].text;
    const std::size_t wide = text.rfind("：");
    const std::size_t ascii = text.rfind(':');
    const std::size_t colon = wide == std::string_view::npos ? ascii
                              : ascii == std::string_view::npos ? wide : std::max(wide, ascii);
    if (colon == std::string_view::npos) return std::nullopt;
    const std::size_t after = colon + (colon == ascii ? 1 : std::string_view("：").size());
    std::string id = _number_read(lines, i, trim_whitespace(text.substr(after)));
    if (!is_credit_code(id)) return std::nullopt;
    return NumberAt{&lines[i], std::move(id), _named_party(text.substr(0, colon))};
}

std::vector<NumberAt> _numbers(const std::vector<TextLine>& lines) {
    std::vector<NumberAt> numbers;
    std::vector<NumberAt> checked;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<LabelAt> at = _last_label(lines[i].text);
        if (!at) {
            if (std::optional<NumberAt> n = _checked_number(lines, i)) checked.push_back(std::move(*n));
            continue;
        }
        std::string id = _number_read(lines, i, value_after_label(lines, i, *at));
        if (id.empty()) continue;
        const std::string_view text = lines[i].text;
        numbers.push_back({&lines[i], std::move(id), _named_party(text.substr(0, at->begin))});
    }
    // A number a label's line took from the box beside is that box's too.
    for (NumberAt& n : checked) {
        const bool taken = std::any_of(numbers.begin(), numbers.end(), [&](const NumberAt& m) { return m.id == n.id; });
        if (!taken) numbers.push_back(std::move(n));
    }
    return numbers;
}

// Rows less than a row height apart stand side by side, left first.
std::vector<NumberAt*> _as_printed(std::vector<NumberAt*> numbers) {
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const NumberAt* a, const NumberAt* b) { return a->line->cy < b->line->cy; });
    std::vector<NumberAt*> ordered;
    for (auto& row : group_rows(numbers, [](const NumberAt* n) { return n->line->cy; })) {
        std::stable_sort(row.begin(), row.end(), [](const NumberAt* a, const NumberAt* b) { return a->line->cx < b->line->cx; });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    return ordered;
}

std::optional<double> _distance_to_name(const std::vector<TextLine>& lines, const TextLine& from, const std::string& name) {
    if (name.empty()) return std::nullopt;
    for (const TextLine& line : lines) {
        if (contains(line.text, name)) return std::hypot(line.cx - from.cx, line.cy - from.cy);
    }
    return std::nullopt;
}

}  // namespace

std::pair<std::string, std::string> _find_tax_ids(const std::vector<TextLine>& lines, const std::string& buyer,
                                                  const std::string& seller) {
    std::vector<NumberAt> numbers = _numbers(lines);
    std::string buyer_id;
    std::string seller_id;
    std::vector<NumberAt*> open;
    for (NumberAt& n : numbers) {
        if (n.party == Party::buyer && buyer_id.empty()) buyer_id = n.id;
        else if (n.party == Party::seller && seller_id.empty()) seller_id = n.id;
        else if (n.party == Party::unknown) open.push_back(&n);
    }
    open = _as_printed(std::move(open));
    if (open.size() == 1 && buyer_id.empty() && seller_id.empty()) {
        const std::optional<double> to_buyer = _distance_to_name(lines, *open.front()->line, buyer);
        const std::optional<double> to_seller = _distance_to_name(lines, *open.front()->line, seller);
        const bool sellers = to_seller && (!to_buyer || *to_seller < *to_buyer);
        (sellers ? seller_id : buyer_id) = open.front()->id;
        return {buyer_id, seller_id};
    }
    for (const NumberAt* n : open) {
        if (buyer_id.empty()) buyer_id = n->id;
        else if (seller_id.empty()) seller_id = n->id;
    }
    return {buyer_id, seller_id};
}

}  // namespace tessavel::parser
