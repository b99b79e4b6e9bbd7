/*
 * Runs the checks over a run's records and gathers their findings in one sorted list. Each checked
 * record first goes through the page and plausibility rules, then the folder rules compare the
 * checked ones with each other. Lookup by record relies on the final sort.
 */
#include "checks/check_records.h"

#include <algorithm>

#include "checks/rules.h"

namespace tessavel::checks {

Finding finding_on(const parser::InvoiceRecord& record, std::size_t index, Check check, std::string note) {
    return {index, check, record.file, record.invoice_no, std::move(note)};
}

bool is_checked(const parser::InvoiceRecord& record) {
    return record.ok && record.kind == parser::PageKind::invoice && record.same_as.empty();
}

std::vector<Finding> check_records(const std::vector<parser::InvoiceRecord>& records, const CivilDate& today) {
    std::vector<Finding> findings;
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!is_checked(records[i])) continue;
        // Positions in `records`, not in a filtered list, so a finding's index still fits the full
        // sequence.
        checked.push_back(i);
        check_page_arithmetic(records[i], i, findings);
        check_plausibility(records[i], i, today, findings);
    }
    check_folder(records, checked, findings);
    // Folder findings come after all page findings, so sorting brings them back to their record;
    // being stable, it keeps the order found within one check.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.record != b.record ? a.record < b.record : a.check < b.check;
    });
    return findings;
}

// Two binary searches, valid only on sorted findings. With records 0, 2, 2, 5, asking for 2 gives
// the middle two and asking for 3 an empty span. The span points into `findings`, which must
// outlive it unchanged.
std::span<const Finding> findings_of(const std::vector<Finding>& findings, std::size_t record) {
    const auto first = std::partition_point(findings.begin(), findings.end(),
                                            [record](const Finding& f) { return f.record < record; });
    const auto last = std::partition_point(first, findings.end(), [record](const Finding& f) { return f.record == record; });
    return {first, last};
}

}  // namespace tessavel::checks
