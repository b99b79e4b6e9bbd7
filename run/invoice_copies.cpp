#include "run/invoice_copies.h"

#include <algorithm>
#include <map>
#include <optional>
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

// The user's file of that name: in the chosen folder, or a member of one of its zips. A page
// left in the work folder under a name of an earlier run has no file of the user's behind it:
// it is the same document read twice, for the checks to flag.
std::optional<std::filesystem::path> _user_file(const std::filesystem::path& folder,
                                                const std::filesystem::path& zip_members, const std::string& file) {
    if (file.empty()) return std::nullopt;
    for (const std::filesystem::path* where : {&folder, &zip_members}) {
        if (where->empty()) continue;
        const std::filesystem::path path = *where / path_from_utf8(file);
        if (entry_exists(path)) return path;
    }
    return std::nullopt;
}

bool _joinable(const InvoiceRecord& record) {
    return record.ok && record.kind == parser::PageKind::invoice && record.same_as.empty() &&
           record.other_files.empty() && !record.invoice_no.empty() && record.total.has_value();
}

}  // namespace

std::vector<std::size_t> join_invoice_copies(std::vector<InvoiceRecord>& records, const std::filesystem::path& folder,
                                             const std::filesystem::path& zip_members) {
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
            const std::optional<std::filesystem::path> head_file = _user_file(folder, zip_members, records[head].source.file);
            if (!head_file) continue;
            std::vector<std::filesystem::path> files{*head_file};
            for (const std::size_t k : set) {
                if (k == head) continue;
                const std::optional<std::filesystem::path> file = _user_file(folder, zip_members, records[k].source.file);
                if (!file || std::any_of(files.begin(), files.end(), [&](const std::filesystem::path& joined) {
                        return joined == *file || same_bytes(joined, *file);
                    }))
                    continue;
                files.push_back(*file);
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
