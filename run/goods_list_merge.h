#pragma once
// Lists of goods (销货清单 pages) joined to their invoices at the end of a run: the pages
// belong to the invoice of the same run with the same number, and the same code where both
// print one, whatever the order in which the pages were read.

#include <cstddef>
#include <vector>

#include "parser/invoice_fields.h"

namespace tessavel::run {

/// Merges every list page of `records` that has an invoice in them: the invoice takes the
/// pages' items in 序号 order (page order where no line is numbered), each numbered line and
/// each page read twice taken once, in place of its "（详见销货清单）" line, names the pages in its
/// goods_list with their stated total (the last 总计 printed, else the sum of the 小计s), and
/// becomes recognised when the list's items were all it lacked. Each merged page keeps its
/// fields, names the invoice in merged_into and in its reason, and is no longer unrecognised. A list page whose
/// invoice is not there keeps its reason. Returns the positions of the records it changed.
std::vector<std::size_t> merge_goods_lists(std::vector<parser::InvoiceRecord>& records);

/// Whether a record stands for a page the run could not use: not recognised, and not a list
/// page merged into its invoice.
bool is_unrecognised(const parser::InvoiceRecord& record);

/// Whether a record is a list page that names its invoice, which the run did not find: it is
/// reported on its own, with its lines, as well as among the pages not recognised.
bool is_unmatched_list(const parser::InvoiceRecord& record);

/// How many records are list pages merged into their invoice.
int merged_list_pages(const std::vector<parser::InvoiceRecord>& records);

}  // namespace tessavel::run
