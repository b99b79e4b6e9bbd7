#pragma once
// 销货清单 pages: the lists of goods that an invoice with many lines prints instead of its
// items ("（详见销货清单）"). A list page carries the invoice's number (and code, where printed)
// and its share of the items, closed by 小计 and, on the last page, 总计.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/invoice_fields.h"
#include "parser/text_lines.h"

namespace tessavel::parser {

/// An item name by which an invoice points to its list instead of listing its goods.
bool _is_goods_list_pointer(std::string_view item_name);

/// Whether the page is a list of goods: one of its rows reads as a list's title (by the
/// tolerant label rule, its word 清单 read as printed), not the invoice's pointer to one.
bool _is_goods_list(const std::vector<TextLine>& lines);

/// The number of the invoice a national list names after its code: "…发票代码：… 号码：…",
/// 8 or 20 digits; "" when the page prints none.
std::string _find_list_invoice_no(const std::vector<TextLine>& lines);

struct ListSums {
    std::optional<double> subtotal;  ///< the page's 小计 amount
    std::optional<double> total;     ///< the list's 总计 amount, on its last page
};

/// The list's sums in its amount column (金额), or the rightmost figure of their row where the
/// page has no such heading.
ListSums _find_list_sums(const std::vector<TextLine>& lines);

/// Makes the record of a list page: its kind, its sums (the 小计 as the page's sum row, the
/// 总计 as the list's stated total), no grand total, and GOODS_LIST_UNMATCHED as its reason
/// until the run merges it into its invoice. The other fields the finders read stay.
void _mark_goods_list(InvoiceRecord& record, const std::vector<TextLine>& lines);

}  // namespace tessavel::parser
