#pragma once
// The fully electronic VAT invoice (电子发票（普通发票）) and its goods-list attachment page.

#include "canvas.h"
#include "sample_data.h"

namespace samples {

inline constexpr double E_INVOICE_WIDTH_MM = 210;
/// The form's title, which is also the invoice type a reader writes down.
inline const QString E_INVOICE_TITLE = QStringLiteral("电子发票（普通发票）");
inline constexpr double E_INVOICE_HEIGHT_MM = 140;

void paint_e_invoice(Canvas& canvas, const Document& doc, unsigned seed);
/// 销货清单: lists the goods of doc without an invoice number, as the attachment pages do.
void paint_goods_list(Canvas& canvas, const Document& doc);

inline constexpr double LIST_PAGE_HEIGHT_MM = 297;
/// One A4 page of the list of goods that an invoice of many lines attaches: the invoice's
/// number, date and parties, items [first, first + count) of doc, its 小计, and on the last
/// page the 总计.
void paint_list_page(Canvas& canvas, const Document& doc, int first, int count, int page, int pages);

}  // namespace samples
