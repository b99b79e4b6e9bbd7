#pragma once
// The fee receipt (medical or non-tax) drawn in a layout of its own seed: the header fields'
// places, the columns' widths, row heights, faces and sizes, and where the unit's seal lands.

#include "canvas.h"
#include "fee_receipt.h"
#include "page_files.h"
#include "sample_data.h"
#include "variation.h"

namespace samples {

struct ReceiptLayout {
    PageFonts fonts;
    double margin = 10, title_y = 7, field_y = 24, field_step = 6, right_x = 135;
    double column_w[7] = {30, 45, 15, 18, 24, 28, 30};
    double row_mm = 6.5;
    SealPlace seal;
};

ReceiptLayout vary_receipt_layout(Dice& dice);
PageSizeMm receipt_size(const ReceiptLayout& layout, const Document& doc);
void paint_varied_receipt(Canvas& canvas, const ReceiptForm& form, const Document& doc, const ReceiptLayout& layout);

}  // namespace samples
