#pragma once
// The older VAT invoice form drawn in a layout of its own seed: the header's places, the side
// columns, the cipher area, the columns' widths, row heights, faces and sizes, and the seal.

#include "canvas.h"
#include "invoice_qr.h"
#include "page_files.h"
#include "sample_data.h"
#include "variation.h"

namespace samples {

struct VatInvoiceLayout {
    PageFonts fonts;
    double margin = 8, head_x = 168, head_step = 5.2, top = 36, party_h = 22, side_w = 8, cipher_x = 140;
    double column_w[8] = {54, 26, 12, 22, 26, 32, 14, 38};
    double row_mm = 5.5;
    SealPlace seal;
    unsigned seed = 1;  ///< the machine number and the cipher area
    QrForm qr;
};

VatInvoiceLayout vary_vat_invoice_layout(Dice& dice);
PageSizeMm vat_invoice_size(const VatInvoiceLayout& layout, const Document& doc);
/// The text the page's QR code carries (type 04, as its title says; the amount without tax).
QString vat_invoice_qr_text(const Document& doc, const VatInvoiceLayout& layout);
void paint_varied_vat_invoice(Canvas& canvas, const Document& doc, const VatInvoiceLayout& layout);

}  // namespace samples
