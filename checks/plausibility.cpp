/*
 * Looks at one invoice record on its own and appends a finding to `out` for values that cannot be
 * right: the issue date, buyer against seller, both tax numbers, then the item amounts. A check
 * that reports something does not stop the later ones, so one record can yield several findings,
 * in that order.
 */
#include "checks/rules.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "parser/tax_id.h"

namespace tessavel::checks {

namespace {

constexpr CivilDate FIRST_PLAUSIBLE{2000, 1, 1};

void _check_date(const parser::InvoiceRecord& record, std::size_t index, const CivilDate& today,
                std::vector<Finding>& out) {
    // A missing date is passed over here without a finding.
    if (record.date.empty()) return;
    const std::optional<CivilDate> date = date_parts(record.date);
    // The date must be proven real before the comparisons below. The branches exclude each other,
    // so a record gets at most one date finding; today itself and 2000-01-01 both pass.
    if (!date || !is_calendar_date(*date)) {
        out.push_back(finding_on(record, index, Check::date_not_calendar, "开票日期「" + record.date + "」不是日历上的日期"));
    } else if (*date > today) {
        out.push_back(finding_on(record, index, Check::date_in_future,
                                 "开票日期 " + record.date + " 晚于今天（" + date_text(today) + "）"));
    } else if (*date < FIRST_PLAUSIBLE) {
        out.push_back(finding_on(record, index, Check::date_before_2000, "开票日期 " + record.date + " 早于 2000 年"));
    }
}

// A credit code's last character checks the seventeen before it; one that fails was misread or
// miswritten.
void _check_tax_id(const parser::InvoiceRecord& record, std::size_t index, const std::string& party,
                   const std::string& id, std::vector<Finding>& out) {
    if (parser::check_character_holds(id)) return;
    std::string note = party + "纳税人识别号 " + id + " 的校验位不符";
    // substr with start 0 cannot throw on a short number; it hands over what there is. The
    // expected character joins the note only when one could be computed.
    if (const std::optional<char> check = parser::credit_code_check_character(std::string_view(id).substr(0, 17))) {
        note += "（按统一社会信用代码，末位应为 " + std::string(1, *check) + "）";
    }
    out.push_back(finding_on(record, index, Check::tax_id_check_character, std::move(note)));
}

}  // namespace

void check_plausibility(const parser::InvoiceRecord& record, std::size_t index, const CivilDate& today,
                        std::vector<Finding>& out) {
    _check_date(record, index, today, out);
    // Without the emptiness test, two unread names would compare equal and be reported as the same
    // party.
    if (!record.buyer.empty() && record.buyer == record.seller) {
        out.push_back(finding_on(record, index, Check::buyer_is_seller, "购买方和销售方都是「" + record.buyer + "」"));
    }
    _check_tax_id(record, index, "购买方", record.buyer_tax_id, out);
    _check_tax_id(record, index, "销售方", record.seller_tax_id, out);
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        const parser::LineItem& item = record.items[i];
        // Shown with two decimals, an amount under half a cent reads 0.00 as well.
        if (std::abs(item.amount) < 0.005) {
            out.push_back(finding_on(record, index, Check::zero_item_amount,
                                     "第 " + std::to_string(i + 1) + " 项「" + item.name + "」金额为 0"));
        }
    }
}

}  // namespace tessavel::checks
