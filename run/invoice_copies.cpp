#include "run/invoice_copies.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/file_system.h"
#include "common/money.h"
#include "common/utf8_path.h"

namespace tessavel::run {

using parser::InvoiceRecord;

namespace {

bool _agree(const std::string& a, const std::string& b) { return a.empty() || b.empty() || a == b; }

// Where any of these differ, the two records are two invoices that share a number.
bool _one_invoice(const InvoiceRecord& a, const InvoiceRecord& b) {
    return _agree(a.invoice_code, b.invoice_code) && round2(*a.total) == round2(*b.total) && _agree(a.date, b.date) &&
           _agree(a.buyer, b.buyer) && _agree(a.seller, b.seller);
}

// A page left in the work folder under a name of an earlier run has no file of the user's
// behind it: it is the same document read twice, for the checks to flag.
bool _in_folder(const std::filesystem::path& folder, const std::string& file) {
    return !file.empty() && entry_exists(folder / path_from_utf8(file));
}

bool _same_file(const std::filesystem::path& folder, const std::string& a, const std::string& b) {
    return a == b || same_bytes(folder / path_from_utf8(a), folder / path_from_utf8(b));
}

bool _joinable(const InvoiceRecord& record) {
    return record.ok && record.kind == parser::PageKind::invoice && record.same_as.empty() &&
           record.other_files.empty() && !record.invoice_no.empty() && record.total.has_value();
}

}  // namespace

std::vector<std::size_t> join_invoice_copies(std::vector<InvoiceRecord>& records, const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::vector<std::size_t>>> groups;  // by number: sets of one invoice
    std::vector<std::string> numbers;  // in order of first appearance
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!_joinable(records[i])) continue;
        auto [it, added] = groups.try_emplace(records[i].invoice_no);
        if (added) numbers.push_back(records[i].invoice_no);
        auto same = std::find_if(it->second.begin(), it->second.end(), [&](const std::vector<std::size_t>& set) {
            return std::all_of(set.begin(), set.end(), [&](std::size_t k) { return _one_invoice(records[k], records[i]); });
        });
        if (same == it->second.end()) it->second.push_back({i});
        else same->push_back(i);
    }
    std::vector<std::size_t> changed;
    for (const std::string& number : numbers) {
        for (const std::vector<std::size_t>& set : groups[number]) {
            if (set.size() < 2) continue;
            const std::size_t head = *std::min_element(set.begin(), set.end(), [&](std::size_t a, std::size_t b) {
                return records[a].source.channel < records[b].source.channel;
            });
            std::vector<std::string> files{records[head].source.file};
            if (!_in_folder(folder, files.front())) continue;
            for (const std::size_t k : set) {
                if (k == head) continue;
                const std::string& file = records[k].source.file;
                if (!_in_folder(folder, file) ||
                    std::any_of(files.begin(), files.end(),
                                [&](const std::string& joined) { return _same_file(folder, joined, file); }))
                    continue;
                files.push_back(file);
                records[k].same_as = records[head].file;
                records[head].other_files.push_back(records[k].source);
                changed.push_back(k);
            }
            if (!records[head].other_files.empty()) changed.push_back(head);
        }
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

}  // namespace tessavel::run
