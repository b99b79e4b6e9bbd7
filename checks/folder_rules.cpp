#include "checks/rules.h"

#include <string_view>
#include <unordered_map>

#include "checks/amounts.h"
#include "common/money.h"

namespace tessavel::checks {

namespace {

using parser::InvoiceRecord;

// A note names at most this many other copies, so a folder where one number is read on
// thousands of pages still gives short notes in linear time.
constexpr std::size_t NAMED_OTHERS = 5;

// The code tells two invoices of one number apart only when both pages print it.
bool codes_agree(const InvoiceRecord& a, const InvoiceRecord& b) {
    return a.invoice_code.empty() || b.invoice_code.empty() || a.invoice_code == b.invoice_code;
}

bool same_total(const InvoiceRecord& a, const InvoiceRecord& b) {
    return !differs(a.total.value_or(0), b.total.value_or(0));
}

void check_number(const std::vector<InvoiceRecord>& records, const std::vector<std::size_t>& group,
                  std::vector<Finding>& out) {
    for (std::size_t j = 0; j < group.size(); ++j) {
        const InvoiceRecord& record = records[group[j]];
        std::string others;
        std::size_t other_count = 0;
        const InvoiceRecord* first_copy = nullptr;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const InvoiceRecord& other = records[group[k]];
            if (k == j || !codes_agree(record, other)) continue;
            if (same_total(record, other)) {
                if (k < j && !first_copy) first_copy = &other;
                continue;
            }
            if (++other_count <= NAMED_OTHERS) {
                others += (others.empty() ? "" : "；") + other.file + " 为 " + format_money(other.total.value_or(0));
            }
        }
        if (first_copy) {
            out.push_back(finding_on(record, group[j], Check::duplicate,
                                     "与 " + first_copy->file + " 是同一张发票（发票号码相同，价税合计同为 " +
                                         format_money(record.total.value_or(0)) + "）"));
        }
        if (other_count > 0) {
            if (other_count > NAMED_OTHERS) others += " 等 " + std::to_string(other_count) + " 张";
            out.push_back(finding_on(record, group[j], Check::number_with_other_totals,
                                     "本张价税合计 " + format_money(record.total.value_or(0)) + "，同号的 " + others));
        }
    }
}

}  // namespace

void check_folder(const std::vector<InvoiceRecord>& records, const std::vector<std::size_t>& checked,
                  std::vector<Finding>& out) {
    // Numbers in order of first appearance, so findings come out in a fixed order.
    std::unordered_map<std::string_view, std::size_t> group_of;
    std::vector<std::vector<std::size_t>> groups;
    for (const std::size_t index : checked) {
        const std::string& number = records[index].invoice_no;
        if (number.empty()) continue;
        const auto [it, added] = group_of.try_emplace(number, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(index);
    }
    for (const std::vector<std::size_t>& group : groups) {
        if (group.size() > 1) check_number(records, group, out);
    }
}

}  // namespace tessavel::checks
