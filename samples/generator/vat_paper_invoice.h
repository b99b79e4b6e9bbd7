#pragma once
// The older VAT invoice form (增值税普通发票) with its grid, side labels and cipher area.

#include "canvas.h"
#include "sample_data.h"

namespace samples {

inline constexpr double PAPER_INVOICE_WIDTH_MM = 240;
/// The form's title, which is also the invoice type a reader writes down.
inline const QString VAT_PAPER_TITLE = QStringLiteral("增值税普通发票");
inline constexpr double PAPER_INVOICE_HEIGHT_MM = 140;

void paint_vat_paper_invoice(Canvas& canvas, const Document& doc, unsigned seed);
/// The cipher area's four lines of digits and signs in `box`, drawn from `seed`.
void paint_cipher_area(Canvas& canvas, const QRectF& box, unsigned seed);

}  // namespace samples
