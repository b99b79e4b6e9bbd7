/*
 * Draws an electronic invoice from a layout of random measurements and works out its page size and
 * QR text. The caller draws one layout, then hands that same layout and document to the sizing, QR
 * text and painting calls. Sizing and painting both take the item table's height from one helper,
 * so the page ends where the drawing does. Positions are millimetres from the top left corner, the
 * width is fixed and the height follows the item names. Painting runs down the page and ends with
 * the seal, which therefore lies over the print.
 */
#include "varied_e_invoice.h"

#include <algorithm>

#include "e_invoice_page.h"
#include "seal.h"

namespace samples {

namespace {

const QColor FORM_INK(150, 82, 44);
constexpr double PAGE_W = 210;
// The code's distance from the page's top edge, and the clear strip kept between it and the
// parties' box.
constexpr double QR_TOP_MM = 3, QR_QUIET_MM = 2.5;
const QString HEADINGS[] = {QStringLiteral("项目名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                            QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额"),
                            QStringLiteral("税率/征收率"), QStringLiteral("税额")};

struct Styles {
    TextStyle label, data, number;
};

// Numbers differ from other data in their family alone, so both keep one size within a row.
Styles _styles(const PageFonts& f) {
    Styles s;
    s.label = {.size_mm = f.label_mm, .family = f.label_family, .color = FORM_INK};
    s.data = {.size_mm = f.data_mm, .family = f.data_family};
    s.number = {.size_mm = f.data_mm, .family = f.number_family};
    return s;
}

// Lines an item's name takes in its column, measured at the render's scale for every copy of
// the page alike, so the PDF and the images share one table.
int _name_lines(const Item& item, const EInvoiceLayout& l) {
    // A one-pixel image will do, since the painter is needed for text measurement and nothing is
    // drawn.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    const Canvas measure(painter, IMAGE_DPI / MM_PER_INCH);
    // The 2 mm are the 1 mm inset at both sides of a cell in the painted table. If one changes,
    // the other must too, or a name counted as one line may wrap over the next item.
    return measure.text_width_mm(item.name, _styles(l.fonts).data) > l.column_w[0] - 2 ? 2 : 1;
}

// The heading, a row a line of the names (three at the least) and the totals row.
double _table_h(const EInvoiceLayout& l, const Document& doc) {
    int rows = 0;
    for (const Item& item : doc.items) rows += _name_lines(item, l);
    // The three extra rows are the heading, the totals and a spare one that absorbs the small gaps
    // around them. The 0.6 mm per item is the gap the painter leaves below it. Two one-line items
    // at 5 mm a row give 5 * (3 + 3) + 1.2 = 31.2 mm.
    return l.row_mm * (std::max(3, rows) + 3) + 0.6 * static_cast<double>(doc.items.size());
}

// Label and value on one line. A value too long for its room wraps onto a second line, or,
// where it must stay whole (a number), is set smaller, as the invoicing software does.
enum class TooLong { wrap, shrink };

void _labelled(Canvas& c, double x, double y, double room, const QString& label, const QString& value,
               const Styles& s, TooLong too_long = TooLong::wrap) {
    const double w = c.text_width_mm(label, s.label);
    c.text(QRectF(x, y, w + 1, 5), label, Qt::AlignLeft | Qt::AlignVCenter, s.label);
    TextStyle data = s.data;
    const double need = c.text_width_mm(value, data);
    // The room covers label and value together, so the value gets what the label leaves.
    if (need <= room - w || too_long == TooLong::shrink) {
        // Width grows about in step with type size: a value needing 60 mm with 45 mm left is set
        // at three quarters of its size.
        if (need > room - w) data.size_mm *= (room - w) / need;
        c.text(QRectF(x + w, y, room - w, 5), value, Qt::AlignLeft | Qt::AlignVCenter, data);
        return;
    }
    const double line = data.size_mm * 1.35;
    // The two lines share their middle with the 5 mm label box, 2.5 mm below y. With 3 mm type a
    // line is 4.05 mm, so the box runs from y - 1.55 to y + 6.55.
    c.wrapped_text(QRectF(x + w, y + 2.5 - line, room - w, 2 * line), value, line, Qt::AlignLeft, data);
}

void _party(Canvas& c, const EInvoiceLayout& l, double x, double w, const QString& side, const Party& p,
            const Styles& s) {
    const double top = l.party_top, h = l.party_h;
    c.frame(QRectF(x, top, w, h), 0.3, FORM_INK);
    c.line(x + l.party_label_w, top, x + l.party_label_w, top + h, 0.3, FORM_INK);
    // Under 18 mm the side's name is set vertically. Layouts draw 12 to 24 mm, so both forms
    // occur.
    if (l.party_label_w < 18) {
        c.vertical_text(QRectF(x, top, l.party_label_w, h), side, s.label);
    } else {
        c.text(QRectF(x, top, l.party_label_w, h), side, Qt::AlignCenter, s.label);
    }
    // Leaves 1.5 mm clear on either side of the text.
    const double tx = x + l.party_label_w + 1.5, room = w - l.party_label_w - 3;
    _labelled(c, tx, top + h * 0.22, room, QStringLiteral("名称："), p.name, s);
    _labelled(c, tx, top + h * 0.62, room, QStringLiteral("统一社会信用代码/纳税人识别号："), p.tax_id, s,
              TooLong::shrink);
}

}  // namespace

// The dice are read in sequence, so adding, removing or moving a draw changes the values that
// later fields get from the same seed.
EInvoiceLayout vary_e_invoice_layout(Dice& dice) {
    EInvoiceLayout l;
    l.fonts = vary_fonts(dice);
    l.margin = dice.uniform(3, 10);
    l.header_y = dice.uniform(4, 9);
    l.qr_mm = dice.uniform(17, 21);  // about 2 cm, as the forms print it
    l.head_x = dice.uniform(138, 150);
    l.head_step = dice.uniform(5, 7);
    // Measured from the header, so the box moves with it and starts 19 to 29 mm down the page.
    l.party_top = l.header_y + dice.uniform(15, 20);
    l.party_h = dice.uniform(18, 26);
    l.party_label_w = dice.uniform(12, 24);
    const double name_w = dice.uniform(34, 54);
    static const double REST[] = {25, 12, 20, 26, 27, 21, 27};
    l.column_w[0] = name_w;
    // The other seven columns get the width that the margins and the name column leave. With a
    // margin of 5 and a name column of 42 that is 158 mm, exactly the sum of the base widths.
    spread_columns(dice, REST, 7, PAGE_W - 2 * l.margin - name_w, l.column_w + 1);
    l.row_mm = dice.uniform(4.2, 6);
    l.sum_row_h = dice.uniform(7, 10);
    l.note_h = dice.uniform(10, 24);
    l.seal = vary_seal(dice);
    l.qr = vary_qr_form(dice);
    return l;
}

// The painter takes its text from here too, so a caller can compare a decoded code with this
// result for the same document and layout.
QString e_invoice_qr_text(const Document& doc, const EInvoiceLayout& l) {
    return invoice_qr_text(doc, E_INVOICE_TITLE, l.qr);
}

PageSizeMm e_invoice_size(const EInvoiceLayout& l, const Document& doc) {
    // These heights must follow the order in which the painter stacks its boxes. The last 12 mm
    // hold the drawer's line, which starts 3 mm below the note box and is 5 mm high.
    const double bottom = l.party_top + l.party_h + _table_h(l, doc) + l.sum_row_h + l.note_h;
    return {PAGE_W, bottom + 12};
}

void paint_varied_e_invoice(Canvas& c, const Document& doc, const EInvoiceLayout& l) {
    const Styles s = _styles(l.fonts);
    const double left = l.margin, right = PAGE_W - l.margin;
    TextStyle title = s.label;
    title.size_mm = title.size_mm * 2.2;
    title.bold = true;
    c.text(QRectF(55, l.header_y, 100, 10), E_INVOICE_TITLE, Qt::AlignCenter, title);
    // Half the title's measured width plus 3 mm, so the double rule reaches past the text at both
    // ends. Its middle, 105, is the page's centre.
    const double half = c.text_width_mm(E_INVOICE_TITLE, title) / 2 + 3;
    for (double dy : {11.3, 12.1}) c.line(105 - half, l.header_y + dy, 105 + half, l.header_y + dy, 0.3, FORM_INK);
    // The code stands above the parties' box with its quiet zone, as on the form: smaller where
    // the box starts high.
    const double qr_side = std::min(l.qr_mm, l.party_top - QR_TOP_MM - QR_QUIET_MM);
    paint_qr_code(c, QRectF(left + 2, QR_TOP_MM, qr_side, qr_side), e_invoice_qr_text(doc, l));
    _labelled(c, l.head_x, l.header_y, right - l.head_x, QStringLiteral("发票号码："), doc.number, s);
    _labelled(c, l.head_x, l.header_y + l.head_step, right - l.head_x, QStringLiteral("开票日期："), doc.date_cn(), s);

    const double half_w = (right - left) / 2;
    _party(c, l, left, half_w, QStringLiteral("购买方信息"), doc.buyer, s);
    _party(c, l, left + half_w, half_w, QStringLiteral("销售方信息"), doc.seller, s);

    // The item table, no inner rules; the totals row at its foot.
    const double top = l.party_top + l.party_h, table_h = _table_h(l, doc);
    c.frame(QRectF(left, top, right - left, table_h), 0.3, FORM_INK);
    double xs[9] = {left};
    // Running sums of the widths: column i spans xs[i] to xs[i + 1], and the rows below the table
    // reuse these edges.
    for (int i = 0; i < 8; ++i) xs[i + 1] = xs[i] + l.column_w[i];
    for (int i = 0; i < 8; ++i) c.text(QRectF(xs[i], top + 0.8, l.column_w[i], l.row_mm), HEADINGS[i], Qt::AlignCenter, s.label);
    auto cell = [&](int col, double y, double h) { return QRectF(xs[col] + 1, y, l.column_w[col] - 2, h); };
    const int right_mid = Qt::AlignRight | Qt::AlignVCenter;
    double y = top + l.row_mm + 1.4;
    for (const Item& item : doc.items) {
        const int lines = _name_lines(item, l);
        c.wrapped_text(cell(0, y, l.row_mm * lines), item.name, l.row_mm, Qt::AlignLeft, s.data);
        // The other cells are one row high, so they stay level with the first line of a wrapped
        // name.
        c.text(cell(1, y, l.row_mm), item.model, Qt::AlignLeft | Qt::AlignVCenter, s.data);
        c.text(cell(2, y, l.row_mm), item.unit, Qt::AlignCenter, s.data);
        c.text(cell(3, y, l.row_mm), item.qty_text(), right_mid, s.number);
        c.text(cell(4, y, l.row_mm), format_cents(item.unit_price), right_mid, s.number);
        c.text(cell(5, y, l.row_mm), format_cents(item.amount()), right_mid, s.number);
        c.text(cell(6, y, l.row_mm), QStringLiteral("%1%").arg(item.tax_rate_pct), Qt::AlignCenter, s.number);
        c.text(cell(7, y, l.row_mm), format_cents(item.tax()), right_mid, s.number);
        // This step must match what the table's height counts for an item, or the last items would
        // run into the totals.
        y += l.row_mm * lines + 0.6;
    }
    // Placed from the table's foot and not from y, so a short invoice keeps its blank space above
    // the totals.
    const double sum_y = top + table_h - l.row_mm - 1;
    c.text(cell(0, sum_y, l.row_mm), QStringLiteral("合　　计"), Qt::AlignCenter, s.label);
    c.text(cell(5, sum_y, l.row_mm), yen(doc.amount_sum()), right_mid, s.number);
    c.text(cell(7, sum_y, l.row_mm), yen(doc.tax_sum()), right_mid, s.number);

    const double sum_top = top + table_h, sum_h = l.sum_row_h;
    c.frame(QRectF(left, sum_top, right - left, sum_h), 0.3, FORM_INK);
    c.line(xs[1], sum_top, xs[1], sum_top + sum_h, 0.3, FORM_INK);
    c.text(QRectF(left, sum_top, l.column_w[0], sum_h), QStringLiteral("价税合计（大写）"), Qt::AlignCenter, s.label);
    c.text(QRectF(xs[1] + 3, sum_top, 75, sum_h), chinese_capital(doc.total(), QStringLiteral("圆")),
           Qt::AlignLeft | Qt::AlignVCenter, s.data);
    const double small_x = xs[5] - 12;
    c.text(QRectF(small_x, sum_top, 16, sum_h), QStringLiteral("（小写）"), Qt::AlignLeft | Qt::AlignVCenter, s.label);
    c.text(QRectF(small_x + 15, sum_top, right - small_x - 15, sum_h), yen(doc.total()), Qt::AlignLeft | Qt::AlignVCenter,
           s.number);

    const double note_top = sum_top + sum_h;
    c.frame(QRectF(left, note_top, right - left, l.note_h), 0.3, FORM_INK);
    c.line(left + 10, note_top, left + 10, note_top + l.note_h, 0.3, FORM_INK);
    c.vertical_text(QRectF(left, note_top, 10, l.note_h), QStringLiteral("备注"), s.label);
    _labelled(c, left + 7, note_top + l.note_h + 3, 60, QStringLiteral("开票人："), doc.drawer, s);

    // The seller's spot lies 55% across the seller's box, which starts at one half width. The
    // other spot is on the total in figures. The layout's offsets then shift the seal from there.
    const QPointF spot = l.seal.over == SealOver::seller ? QPointF(left + half_w * 1.55, l.party_top + l.party_h / 2)
                                                        : QPointF(small_x + 22, sum_top + sum_h / 2);
    if (l.seal.over != SealOver::none)
        paint_seal_at(c, spot + QPointF(l.seal.dx, l.seal.dy), QSizeF(38, 26), doc.seller.name, QStringLiteral("发票专用章"));
}

}  // namespace samples
