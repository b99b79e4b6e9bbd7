#pragma once
// The QR code an invoice prints top left: "01,TYPE,CODE,NUMBER,AMOUNT,YYYYMMDD,CHECK,CRC" of the
// page's own document, drawn as a real code (zxing-cpp's writer) so a reader can decode it.

#include <QRectF>
#include <QString>

#include "canvas.h"
#include "sample_data.h"
#include "variation.h"

namespace samples {

/// How the invoicing software writes the text: the amount with its trailing zeros dropped
/// ("120.5", "300") or to the cent, and with or without a comma after the last field.
struct QrForm {
    bool short_amount = false;
    bool trailing_comma = false;
};

QrForm vary_qr_form(Dice& dice);

/// The text of `doc`'s code on a form whose title is `title`: its type (01 专票, 04 普票,
/// 10 电子普票, 31/32 数电), code, number, amount (合计金额, or 价税合计 on 数电 forms), date
/// and check code. Throws std::logic_error for a title that carries no such code.
QString invoice_qr_text(const Document& doc, const QString& title, const QrForm& form);

/// `text` as a QR code of error-correction level M filling the square `box`.
void paint_qr_code(Canvas& canvas, const QRectF& box, const QString& text);

}  // namespace samples
