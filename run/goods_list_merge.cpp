#include "run/goods_list_merge.h"

#include <algorithm>
#include <optional>

#include "parser/goods_list.h"
#include "parser/reasons.h"

namespace tessavel::run {

using parser::InvoiceRecord;
using parser::PageKind;

namespace {

// An empty code on either side leaves the decision to the number alone; two different non-empty
// codes do not match.
bool _belongs_to(const InvoiceRecord& list, const InvoiceRecord& invoice) {
    if (invoice.kind != PageKind::invoice || invoice.invoice_no != list.invoice_no) return false;
    return list.invoice_code.empty() || invoice.invoice_code.empty() || list.invoice_code == invoice.invoice_code;
}

// The stated total of the pages merged so far: the last 总计, else the sum of the 小计s.
std::optional<double> _stated_total(const std::vector<const InvoiceRecord*>& pages) {
    std::optional<double> total;
    for (const InvoiceRecord* page : pages) {
        if (page->goods_list.stated_total) total = page->goods_list.stated_total;
    }
    if (total) return total;
    // Stays empty when no page has a subtotal, which keeps "none found" apart from a sum of 0;
    // subtotals of 300 and 200 give 500.
    std::optional<double> subtotals;
    for (const InvoiceRecord* page : pages) {
        if (page->figures.sum_row_amount) subtotals = subtotals.value_or(0) + *page->figures.sum_row_amount;
    }
    return subtotals;
}

// A line's place in its list: its 序号, or for a line whose number was not read the number of
// the line read before it on its page, so that it stays after that one.
std::vector<std::optional<int>> _places(const std::vector<parser::LineItem>& items) {
    std::vector<std::optional<int>> places;
    std::optional<int> last;
    for (const parser::LineItem& item : items) {
        if (item.seq) last = item.seq;
        places.push_back(last);
    }
    return places;
}

bool _same_line(const parser::LineItem& a, const parser::LineItem& b) {
    return a.name == b.name && a.qty == b.qty && a.amount == b.amount && a.seq == b.seq;
}

// The pages, each page read twice (the same file copied, or scanned again) taken once.
std::vector<const InvoiceRecord*> _distinct(const std::vector<const InvoiceRecord*>& pages) {
    std::vector<const InvoiceRecord*> kept;
    for (const InvoiceRecord* page : pages) {
        const bool again = std::any_of(kept.begin(), kept.end(), [&](const InvoiceRecord* k) {
            return std::equal(k->items.begin(), k->items.end(), page->items.begin(), page->items.end(), _same_line);
        });
        if (!again) kept.push_back(page);
    }
    return kept;
}

// The lines of distinct pages in 序号 order, each number taken once: a line read at the foot of
// one page and the head of the next gives it once. A page without numbers keeps its place after
// the pages before it.
std::vector<parser::LineItem> _list_lines(const std::vector<const InvoiceRecord*>& pages) {
    struct Placed {
        std::optional<int> place;
        std::size_t order;
        const parser::LineItem* item;
    };
    std::vector<Placed> all;
    for (const InvoiceRecord* page : pages) {
        const std::vector<std::optional<int>> places = _places(page->items);
        for (std::size_t i = 0; i < page->items.size(); ++i) all.push_back({places[i], all.size(), &page->items[i]});
    }
    const bool numbered = std::any_of(all.begin(), all.end(), [](const Placed& p) { return p.item->seq.has_value(); });
    if (numbered) {
        // Lines before any number stand first; equal places keep their reading order.
        std::stable_sort(all.begin(), all.end(),
                         [](const Placed& a, const Placed& b) { return a.place.value_or(0) < b.place.value_or(0); });
    }
    std::vector<parser::LineItem> lines;
    std::vector<int> taken;
    for (const Placed& p : all) {
        if (p.item->seq) {
            if (std::find(taken.begin(), taken.end(), *p.item->seq) != taken.end()) continue;
            taken.push_back(*p.item->seq);
        }
        lines.push_back(*p.item);
    }
    return lines;
}

}  // namespace

std::vector<std::size_t> merge_goods_lists(std::vector<InvoiceRecord>& records) {
    std::vector<std::size_t> changed;
    // Pages of each invoice, in record order.
    std::vector<std::vector<std::size_t>> pages_of(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const InvoiceRecord& list = records[i];
        if (list.kind != PageKind::goods_list || list.invoice_no.empty() || !list.merged_into.empty()) continue;
        for (std::size_t k = 0; k < records.size(); ++k) {
            if (_belongs_to(list, records[k])) {
                pages_of[k].push_back(i);
                break;
            }
        }
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (pages_of[k].empty()) continue;
        InvoiceRecord& invoice = records[k];
        std::erase_if(invoice.items, [](const parser::LineItem& item) { return parser::_is_goods_list_pointer(item.name); });
        std::vector<const InvoiceRecord*> pages;
        for (std::size_t i : pages_of[k]) {
            InvoiceRecord& list = records[i];
            invoice.goods_list.pages.push_back(list.file);
            list.merged_into = invoice.file;
            list.reason = "销货清单：已并入发票 " + invoice.file;
            pages.push_back(&list);
            changed.push_back(i);
        }
        const std::vector<const InvoiceRecord*> distinct = _distinct(pages);
        const std::vector<parser::LineItem> lines = _list_lines(distinct);
        invoice.items.insert(invoice.items.end(), lines.begin(), lines.end());
        invoice.goods_list.stated_total = _stated_total(distinct);
        if (invoice.reason == parser::NO_ITEMS && !invoice.items.empty()) {
            invoice.ok = true;
            invoice.reason.clear();
        }
        changed.push_back(k);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

bool is_unrecognised(const InvoiceRecord& record) { return !record.ok && record.merged_into.empty(); }

bool is_unmatched_list(const InvoiceRecord& record) {
    return record.kind == PageKind::goods_list && !record.invoice_no.empty() && record.merged_into.empty() &&
           !record.items.empty();
}

int merged_list_pages(const std::vector<InvoiceRecord>& records) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [](const InvoiceRecord& r) { return !r.merged_into.empty(); }));
}

}  // namespace tessavel::run
