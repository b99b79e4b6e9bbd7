// The invoice type: the form's title, read in the rows of the top of the page.

#include "parser/invoice_types.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/utf8_text.h"
#include "parser/finders.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"

namespace tessavel::parser {

namespace {

// Titles stand in the top of the form; lower down a remark may name another kind of invoice.
constexpr double TITLE_BAND = 1.0 / 3;
constexpr std::string_view TOLL_MARK = "通行费";

struct TypeTitle {
    std::string_view type;
    std::string_view title;
};

// Ordinary kinds first: a reading as near to an ordinary as to a special title names the
// ordinary one, so that no doubtful page claims a deduction.
constexpr std::array<TypeTitle, 15> TITLES{{
    {DIGITAL_ORDINARY, DIGITAL_ORDINARY},
    {VAT_E_ORDINARY, VAT_E_ORDINARY},
    {VAT_ORDINARY, VAT_ORDINARY},
    {DIGITAL_SPECIAL, DIGITAL_SPECIAL},
    {VAT_E_SPECIAL, VAT_E_SPECIAL},
    {VAT_SPECIAL, VAT_SPECIAL},
    {NON_TAX_RECEIPT, "非税收入"},
    {MEDICAL_RECEIPT, "医疗门诊收费票据"},
    {MEDICAL_RECEIPT, "医疗住院收费票据"},
    {MEDICAL_RECEIPT, "医疗收费票据"},
    {MEDICAL_RECEIPT, "门诊收费票据"},
    {MEDICAL_RECEIPT, "住院收费票据"},
    {MEDICAL_RECEIPT, "医疗电子票据"},
    {RAIL_TICKET, RAIL_TICKET},
    {AIR_ITINERARY, AIR_ITINERARY},
}};

// The rows of the page's top band, top to bottom, each row's texts joined left to right.
std::vector<std::string> _top_rows(const std::vector<TextLine>& lines) {
    std::vector<const TextLine*> sorted;
    for (const TextLine& line : lines) sorted.push_back(&line);
    sort_row_order(sorted);
    std::vector<std::string> rows;
    if (sorted.empty()) return rows;
    const double top = sorted.front()->cy;
    const double band_end = top + (sorted.back()->cy - top) * TITLE_BAND;
    for (auto& row : group_rows(sorted, [](const TextLine* l) { return l->cy; })) {
        if (row.front()->cy > band_end) break;
        std::stable_sort(row.begin(), row.end(), [](const TextLine* a, const TextLine* b) { return a->cx < b->cx; });
        std::string text;
        for (const TextLine* l : row) text += l->text;
        rows.push_back(std::move(text));
    }
    return rows;
}

// The title the row reads best: fewest misreadings, then the longest (the most particular) title.
std::optional<std::string_view> _type_in(const std::string& row) {
    const TypeTitle* best = nullptr;
    std::size_t best_misread = 0;
    for (const TypeTitle& t : TITLES) {
        const std::vector<LabelAt> at = find_label(row, t.title);
        if (at.empty()) continue;
        const std::size_t misread = at.front().misread;
        if (!best || misread < best_misread ||
            (misread == best_misread && code_point_count(t.title) > code_point_count(best->title))) {
            best = &t;
            best_misread = misread;
        }
    }
    return best ? std::optional<std::string_view>(best->type) : std::nullopt;
}

}  // namespace

std::string _find_invoice_type(const std::vector<TextLine>& lines) {
    const std::vector<std::string> rows = _top_rows(lines);
    for (const std::string& row : rows) {
        const std::optional<std::string_view> type = _type_in(row);
        if (!type) continue;
        const bool toll = *type == VAT_E_ORDINARY && std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
            return !find_label(r, TOLL_MARK).empty();
        });
        if (toll) return std::string(TOLL);
        return std::string(*type);
    }
    return std::string(OTHER_TYPE);
}

bool is_special_invoice(std::string_view type) {
    return type == VAT_SPECIAL || type == VAT_E_SPECIAL || type == DIGITAL_SPECIAL;
}

bool is_travel_ticket(std::string_view type) { return type == RAIL_TICKET || type == AIR_ITINERARY; }

}  // namespace tessavel::parser
