/*
 * Folds goods-list pages into their invoices in two passes over the same vector. The first pass
 * only pairs indices, giving each list page to at most one invoice; the second changes the
 * records, invoice by invoice. The vector is not resized meanwhile, so references and pointers
 * into it stay valid. An invoice's stated total and its recognition are settled once its pages are
 * in.
 */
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

}  // namespace

std::vector<std::size_t> merge_goods_lists(std::vector<InvoiceRecord>& records) {
    std::vector<std::size_t> changed;
    // Pages of each invoice, in record order.
    std::vector<std::vector<std::size_t>> pages_of(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const InvoiceRecord& list = records[i];
        // A page merged by an earlier call is skipped, so calling again does not append its items
        // twice.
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
        // Runs before the append, so only the invoice's own lines are tested, not the list's.
        std::erase_if(invoice.items, [](const parser::LineItem& item) { return parser::_is_goods_list_pointer(item.name); });
        std::vector<const InvoiceRecord*> pages;
        for (std::size_t i : pages_of[k]) {
            InvoiceRecord& list = records[i];
            invoice.items.insert(invoice.items.end(), list.items.begin(), list.items.end());
            invoice.goods_list.pages.push_back(list.file);
            list.merged_into = invoice.file;
            list.reason = "销货清单：已并入发票 " + invoice.file;
            pages.push_back(&list);
            changed.push_back(i);
        }
        invoice.goods_list.stated_total = _stated_total(pages);
        // Any other failure reason stays, even though items were added.
        if (invoice.reason == parser::NO_ITEMS && !invoice.items.empty()) {
            invoice.ok = true;
            invoice.reason.clear();
        }
        changed.push_back(k);
    }
    // Indices arrive pages first, invoice last: pages 3 and 4 of invoice 1 come as 3, 4, 1.
    std::sort(changed.begin(), changed.end());
    return changed;
}

bool is_unrecognised(const InvoiceRecord& record) { return !record.ok && record.merged_into.empty(); }

int merged_list_pages(const std::vector<InvoiceRecord>& records) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [](const InvoiceRecord& r) { return !r.merged_into.empty(); }));
}

}  // namespace tessavel::run
