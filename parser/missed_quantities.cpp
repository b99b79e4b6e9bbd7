/*
 * Fills blank quantities in place from the amount and unit price beside them. Each line is tried
 * on its own; one whose ratio fails the check stays blank and gets no note.
 */
#include "parser/missed_quantities.h"

#include <cmath>
#include <optional>
#include <string>

#include "parser/figure_readings.h"

namespace tessavel::parser {

namespace {

// Rounding only proposes a quantity, and multiplying back decides: 10 at 4 proposes 3, but 3 × 4
// is 12, so none.
std::optional<long long> _whole_ratio(double amount, const std::optional<double>& unit_price) {
    if (!unit_price || *unit_price <= 0 || amount <= 0) return std::nullopt;
    const double n = std::round(amount / *unit_price);
    // The amount is the quantity times the unit price, rounded to the cent.
    if (n < 1 || !same_money(n * *unit_price, amount)) return std::nullopt;
    return static_cast<long long>(n);
}

}  // namespace

void fill_missed_quantities(ItemTable& table) {
    if (!table.qty_column) return;
    for (std::size_t k = 0; k < table.items.size(); ++k) {
        LineItem& item = table.items[k];
        if (!item.qty.empty()) continue;
        const std::optional<long long> n = _whole_ratio(item.amount, item.unit_price);
        if (!n) continue;
        item.qty = std::to_string(*n);
        // Notes count items from 1, so k = 0 is reported as item 1.
        table.reading_notes.push_back("第 " + std::to_string(k + 1) + " 项「" + item.name + "」数量未读出，按 " + item.qty +
                                      " 记录（金额 ÷ 单价）");
    }
}

}  // namespace tessavel::parser
