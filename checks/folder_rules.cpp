#include "checks/rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

#include "common/money.h"
#include "common/readable_name.h"
#include "parser/record_source.h"

namespace tessavel::checks {

namespace {

using parser::InvoiceRecord;

// A note names at most this many other copies.
constexpr std::size_t NAMED_OTHERS = 5;

// Two copies have the same total when it is equal to the cent; a cent apart is another reading.
long long _cents_of(const InvoiceRecord& record) {
    const double cents = round2(record.total.value_or(0)) * 100;
    // Past what a long long holds (no invoice comes near) every total is one of two ends.
    if (!(std::abs(cents) < 9e18)) return cents > 0 ? LLONG_MAX : LLONG_MIN;
    return std::llround(cents);
}

// The records of one number, grouped by printed code and total, so that each record's copies
// and other totals are counted, not searched: a folder where one number is read on thousands
// of pages stays linear.
class NumberGroup {
public:
    NumberGroup(const std::vector<InvoiceRecord>& records, const std::vector<std::size_t>& members)
        : records_(records), members_(members) {
        for (std::size_t position = 0; position < members.size(); ++position) {
            const InvoiceRecord& record = records[members[position]];
            const Key key{record.invoice_code, _cents_of(record)};
            auto [bucket, added] = buckets_.try_emplace(key);
            if (added) order_.push_back(&*bucket);
            bucket->second.push_back(position);
            ++per_code_[record.invoice_code];
            ++per_total_[key.second];
            first_of_total_.try_emplace(key.second, position);
        }
    }

    void check(std::vector<Finding>& out) const {
        for (std::size_t position = 0; position < members_.size(); ++position) _check_one(position, out);
    }

private:
    using Key = std::pair<std::string, long long>;
    using Bucket = std::pair<const Key, std::vector<std::size_t>>;

    const std::vector<std::size_t>* _bucket(const std::string& code, long long cents) const {
        const auto it = buckets_.find({code, cents});
        return it == buckets_.end() ? nullptr : &it->second;
    }

    std::size_t _count(const std::map<std::string, std::size_t>& counts, const std::string& code) const {
        const auto it = counts.find(code);
        return it == counts.end() ? 0 : it->second;
    }

    // The code tells two invoices of one number apart only when both pages print it.
    static bool _codes_agree(const std::string& a, const std::string& b) { return a.empty() || b.empty() || a == b; }

    // The first record before `position` that agrees in code and total, if any.
    const InvoiceRecord* _first_copy(std::size_t position, const std::string& code, long long cents) const {
        std::size_t first = position;
        if (code.empty()) {
            first = first_of_total_.at(cents);
        } else {
            for (const std::string& c : {code, std::string()}) {
                if (const auto* same = _bucket(c, cents)) first = std::min(first, same->front());
            }
        }
        return first < position ? &records_[members_[first]] : nullptr;
    }

    void _check_one(std::size_t position, std::vector<Finding>& out) const {
        const InvoiceRecord& record = records_[members_[position]];
        const std::string& code = record.invoice_code;
        const long long cents = _cents_of(record);
        // Others agreeing in code, and those of them with the same total.
        std::size_t agreeing = members_.size() - 1;
        std::size_t same_total = 0;
        if (code.empty()) {
            same_total = per_total_.at(cents) - 1;
        } else {
            agreeing = _count(per_code_, code) + _count(per_code_, "") - 1;
            for (const std::string& c : {code, std::string()}) {
                if (const auto* same = _bucket(c, cents)) same_total += same->size();
            }
            --same_total;
        }
        if (const InvoiceRecord* first = _first_copy(position, code, cents)) {
            out.push_back(finding_on(record, members_[position], Check::duplicate,
                                     "与 " + readable_name(first->file) + " 是同一张发票（发票号码相同，价税合计同为 " +
                                         format_money(record.total.value_or(0)) + "）"));
        }
        const std::size_t others = agreeing - same_total;
        if (others == 0) return;
        std::string named;
        std::size_t names = 0;
        for (const Bucket* b : order_) {
            if (b->first.second == cents || !_codes_agree(b->first.first, code)) continue;
            for (const std::size_t other : b->second) {
                if (names++ == NAMED_OTHERS) break;
                const InvoiceRecord& r = records_[members_[other]];
                named += (named.empty() ? "" : "；") + readable_name(r.file) + " 为 " + format_money(r.total.value_or(0));
            }
            if (names > NAMED_OTHERS) break;
        }
        if (others > NAMED_OTHERS) named += " 等 " + std::to_string(others) + " 张";
        out.push_back(finding_on(record, members_[position], Check::number_with_other_totals,
                                 "本张价税合计 " + format_money(record.total.value_or(0)) + "，同号的 " + named));
    }

    const std::vector<InvoiceRecord>& records_;
    const std::vector<std::size_t>& members_;
    std::map<Key, std::vector<std::size_t>> buckets_;  // positions in members_, in order
    std::vector<const Bucket*> order_;                 // buckets by first appearance
    std::map<std::string, std::size_t> per_code_;
    std::map<long long, std::size_t> per_total_;
    std::map<long long, std::size_t> first_of_total_;  // whatever the code
};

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
        if (group.size() > 1) NumberGroup(records, group).check(out);
    }
    for (const std::size_t index : checked) {
        const InvoiceRecord& record = records[index];
        if (record.other_files.empty()) continue;
        out.push_back(finding_on(record, index, Check::other_files,
                                 "已合并为一行，取自 " + parser::source_text(record.source) + "；另有 " +
                                     parser::sources_text(record.other_files)));
    }
}

}  // namespace tessavel::checks
