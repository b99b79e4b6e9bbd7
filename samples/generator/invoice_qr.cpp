/*
 * Builds the comma-separated text of an invoice's QR code and draws it as dark bars on the canvas.
 * invoice_qr_text looks up the form's title to learn the type number and which sum to print, joins
 * the fields and appends a checksum over them; paint_qr_code then encodes whatever text it is
 * given. The two steps share no state, so the same text can also be recorded as the expected
 * reading.
 */
#include "invoice_qr.h"

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <stdexcept>

#include "e_invoice_page.h"
#include "vat_paper_invoice.h"

namespace samples {

namespace {

// zxing-cpp's level on its 0–8 scale that makes a QR code's level M, as invoices print theirs.
constexpr int ECC_LEVEL_M = 3;

struct QrKind {
    const QString title;
    const char* kind;
    bool amount_with_tax;
};

// The title must match an entry exactly. The result points into a static table, so it stays valid
// after the call; an unlisted title gives nullptr.
const QrKind* _kind(const QString& title) {
    static const QrKind KINDS[] = {{QStringLiteral("增值税专用发票"), "01", false},
                                   {VAT_PAPER_TITLE, "04", false},
                                   {QStringLiteral("增值税电子普通发票"), "10", false},
                                   {QStringLiteral("电子发票（增值税专用发票）"), "31", true},
                                   {E_INVOICE_TITLE, "32", true}};
    for (const QrKind& k : KINDS) {
        if (k.title == title) return &k;
    }
    return nullptr;
}

// Thousands separators have to go because the comma separates the fields. In the short form
// 1,200.50 becomes 1200.5, and 300.00 becomes first "300." and then 300; the decimal point stops
// the loop before it reaches the zeros of the whole number.
QString _amount(Cents cents, bool short_form) {
    QString s = format_cents(cents);
    s.remove(QLatin1Char(','));
    if (short_form) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// The last field: four hex digits of a CRC-16 (CCITT) over the text before it.
QString _crc(const QByteArray& text) {
    unsigned crc = 0xFFFF;
    for (const char byte : text) {
        // The cast keeps a byte above 0x7F from being sign-extended, which would set bits beyond
        // the 16 of the checksum.
        crc ^= static_cast<unsigned char>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    // Padded to four digits, so a value of 0x2F is written as 002F.
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QrForm vary_qr_form(Dice& dice) {
    // Both chances are drawn in a fixed order; swapping them or adding one between changes the
    // form that a seed gives.
    QrForm f;
    f.short_amount = dice.chance(0.3);
    f.trailing_comma = dice.chance(0.5);
    return f;
}

QString invoice_qr_text(const Document& doc, const QString& title, const QrForm& form) {
    const QrKind* k = _kind(title);
    if (!k) throw std::logic_error("no QR code on a form titled " + title.toStdString());
    QString check = doc.check_code;
    check.remove(QLatin1Char(' '));
    // Zero-padded to eight digits: 5 March 2024 becomes 20240305.
    const QString date = QStringLiteral("%1%2%3")
                             .arg(doc.year, 4, 10, QLatin1Char('0'))
                             .arg(doc.month, 2, 10, QLatin1Char('0'))
                             .arg(doc.day, 2, 10, QLatin1Char('0'));
    // The closing comma belongs to the text that the checksum covers. The optional comma after the
    // checksum is added later and does not enter it.
    const QString fields = QStringLiteral("01,%1,%2,%3,%4,%5,%6,")
                               .arg(QLatin1String(k->kind), doc.code, doc.number,
                                    _amount(k->amount_with_tax ? doc.total() : doc.amount_sum(), form.short_amount), date,
                                    check);
    return fields + _crc(fields.toUtf8()) + (form.trailing_comma ? QStringLiteral(",") : QString());
}

void paint_qr_code(Canvas& c, const QRectF& box, const QString& text) {
    // Size 0 and margin 0 leave one matrix cell per module and no quiet zone, so the caller must
    // keep blank space around the box.
    const ZXing::BitMatrix modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                         .setEccLevel(ECC_LEVEL_M)
                                         .setMargin(0)
                                         .encode(text.toStdString(), 0, 0);
    const double m = box.width() / modules.width();
    // A row's dark modules side by side as one bar, so no seam of the anti-aliasing splits them.
    for (int r = 0; r < modules.height(); ++r) {
        // The loop header does not advance col: a light module steps it by one, and a dark run
        // jumps to its end.
        for (int col = 0; col < modules.width();) {
            if (!modules.get(col, r)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < modules.width() && modules.get(end, r)) ++end;
            c.fill(QRectF(box.left() + col * m, box.top() + r * m, (end - col) * m, m), Qt::black);
            col = end;
        }
    }
}

}  // namespace samples
