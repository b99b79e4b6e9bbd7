#pragma once
// Electronic fee receipts (财政电子票据): the medical outpatient receipt and the non-tax receipt
// share one form and differ in their titles and column headings.

#include "canvas.h"
#include "sample_data.h"

namespace samples {

inline constexpr double RECEIPT_WIDTH_MM = 210;
inline constexpr double RECEIPT_HEIGHT_MM = 148;

struct ReceiptForm {
    QString title;
    QString subtitle;         ///< may be empty
    QString price_heading;    ///< 单价 / 标准
    QString code_prefix;      ///< item codes are this followed by the row number
};

ReceiptForm medical_form();
ReceiptForm non_tax_form();

void paint_fee_receipt(Canvas& canvas, const ReceiptForm& form, const Document& doc);

}  // namespace samples
