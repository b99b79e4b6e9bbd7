#pragma once
// The fully electronic invoice drawn in a layout of its own seed: margins, header places, the
// parties' boxes, the columns' widths, row heights, faces and sizes, and where the seller's seal
// lands (over its name or over the total).

#include "canvas.h"
#include "invoice_qr.h"
#include "page_files.h"
#include "sample_data.h"
#include "variation.h"

namespace samples {

struct EInvoiceLayout {
    PageFonts fonts;
    double margin = 5, header_y = 6, qr_mm = 17, head_x = 150, head_step = 6;
    double party_top = 24, party_h = 20, party_label_w = 20;
    double column_w[8] = {42, 25, 12, 20, 26, 27, 21, 27};
    double row_mm = 4.6, sum_row_h = 8, note_h = 22;
    SealPlace seal;
    QrForm qr;
};

EInvoiceLayout vary_e_invoice_layout(Dice& dice);
/// The page's size: its height follows its lines.
PageSizeMm e_invoice_size(const EInvoiceLayout& layout, const Document& doc);
/// The text the page's QR code carries (type 32, as its title says).
QString e_invoice_qr_text(const Document& doc, const EInvoiceLayout& layout);
void paint_varied_e_invoice(Canvas& canvas, const Document& doc, const EInvoiceLayout& layout);

}  // namespace samples
