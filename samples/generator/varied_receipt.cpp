/*
 * Draws a receipt from a layout of random measurements and works out its page size. The form
 * supplies the title, subtitle, price heading and code prefix, the document supplies the values.
 * The caller draws one layout and passes it with the same document to both sizing and painting.
 * These two repeat the same sums for the table's top and rows, so a change to one must be made in
 * the other. The seal is painted last, over the print.
 */
#include "varied_receipt.h"

#include "seal.h"

namespace samples {

namespace {

const QColor TITLE_INK(196, 38, 38);
const QColor RULE(150, 150, 150);
constexpr double PAGE_W = 210;

// One or two items still get three rows, the unused ones left blank. Sizing and painting both
// count rows here.
int _rows(const Document& doc) { return std::max(3, static_cast<int>(doc.items.size())); }

}  // namespace

ReceiptLayout vary_receipt_layout(Dice& dice) {
    ReceiptLayout l;
    l.fonts = vary_fonts(dice);
    l.margin = dice.uniform(5, 14);
    l.title_y = dice.uniform(4, 10);
    // The title and subtitle boxes take 10 + 5 mm, so a step of at least 15 keeps the fields below
    // them.
    l.field_y = l.title_y + dice.uniform(15, 19);
    l.field_step = dice.uniform(5, 7);
    l.right_x = dice.uniform(120, 140);
    static const double BASE[] = {30, 45, 15, 18, 24, 28, 30};
    // The base widths add up to 190 mm, the table's width at a margin of 10. Other margins stretch
    // or squeeze that total.
    spread_columns(dice, BASE, 7, PAGE_W - 2 * l.margin, l.column_w);
    l.row_mm = dice.uniform(5.5, 7.5);
    l.seal = vary_seal(dice);
    return l;
}

PageSizeMm receipt_size(const ReceiptLayout& l, const Document& doc) {
    const double table_top = l.field_y + 3 * l.field_step + 2;
    // The three extra rows are the heading, the total and the amount in words. Then come 12 mm of
    // note box and 16 mm for the signatures. With the table's top at 42, rows of 6 and two items,
    // the height is 42 + 36 + 28 = 106 mm.
    return {PAGE_W, table_top + l.row_mm * (_rows(doc) + 3) + 12 + 16};
}

void paint_varied_receipt(Canvas& c, const ReceiptForm& form, const Document& doc, const ReceiptLayout& l) {
    TextStyle title{.size_mm = 6, .family = l.fonts.label_family, .bold = true, .color = TITLE_INK};
    c.text(QRectF(30, l.title_y, 150, 10), form.title, Qt::AlignCenter, title);
    if (!form.subtitle.isEmpty()) {
        // The subtitle reuses the title's style, smaller and not bold, so it keeps the family and
        // the red ink.
        title.size_mm = 3.4;
        title.bold = false;
        c.text(QRectF(30, l.title_y + 10, 150, 5), form.subtitle, Qt::AlignCenter, title);
    }
    const TextStyle text{.size_mm = l.fonts.data_mm, .family = l.fonts.data_family};
    const TextStyle number{.size_mm = l.fonts.data_mm, .family = l.fonts.number_family};
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter, right_mid = Qt::AlignRight | Qt::AlignVCenter;
    const double left = l.margin, right = PAGE_W - l.margin;
    const QString fields[][2] = {{QStringLiteral("票据代码："), doc.code},
                                 {QStringLiteral("交款人统一社会信用代码："), doc.buyer.tax_id},
                                 {QStringLiteral("交款人："), doc.buyer.name},
                                 {QStringLiteral("票据号码："), doc.number},
                                 {QStringLiteral("校验码："), doc.check_code},
                                 {QStringLiteral("开票日期："), doc.date_iso()}};
    for (int i = 0; i < 6; ++i) {
        // The first three fields go down the left side and the last three down the right. Field 4
        // lands on the right, on the second line.
        const double x = i < 3 ? left : l.right_x, y = l.field_y + (i % 3) * l.field_step;
        c.text(QRectF(x, y, (i < 3 ? l.right_x - 2 : right) - x, 5), fields[i][0] + fields[i][1], left_mid, text);
    }

    const QString headings[] = {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                QStringLiteral("数量"), form.price_heading, QStringLiteral("金额（元）"),
                                QStringLiteral("备注")};
    double xs[8] = {left};
    for (int i = 0; i < 7; ++i) xs[i + 1] = xs[i] + l.column_w[i];
    const double top = l.field_y + 3 * l.field_step + 2, row = l.row_mm;
    // Each edge builds on the one above, so the blank rows of a short receipt push the total down
    // as well.
    const double total_y = top + row * (1 + _rows(doc)), capital_y = total_y + row, note_y = capital_y + row,
                 bottom = note_y + 12;
    c.frame(QRectF(left, top, right - left, bottom - top), 0.35, RULE);
    for (double y : {top + row, total_y, capital_y, note_y}) c.line(left, y, right, y, 0.25, RULE);
    // The inner rules stop above the amount in words, since that row and the note run across the
    // columns.
    for (int i = 1; i < 7; ++i) c.line(xs[i], top, xs[i], capital_y, 0.25, RULE);
    for (int i = 0; i < 7; ++i) c.text(QRectF(xs[i], top, l.column_w[i], row), headings[i], Qt::AlignCenter, text);
    auto cell = [&](int i, double y) { return QRectF(xs[i] + 1.5, y, l.column_w[i] - 3, row); };
    double y = top + row;
    for (int r = 0; r < doc.items.size(); ++r, y += row) {
        const Item& item = doc.items[r];
        // Item codes count from 1 after the form's prefix. There are six cells for seven columns:
        // the last, for remarks, stays empty.
        const QString cells[] = {form.code_prefix + QString::number(r + 1), item.name, item.unit, item.qty_text(),
                                 format_cents(item.unit_price), format_cents(item.amount())};
        // Codes and units are centred and names start at the left, while quantities and money end
        // at the right in the number face so that their digits line up.
        for (int i = 0; i < 6; ++i)
            c.text(cell(i, y), cells[i], i == 1 ? left_mid : i == 0 || i == 2 ? int(Qt::AlignCenter) : right_mid,
                   i >= 3 ? number : text);
    }
    c.text(cell(1, total_y), QStringLiteral("合计"), Qt::AlignCenter, text);
    c.text(cell(5, total_y), format_cents(doc.total()), right_mid, number);
    // The words take the columns up to the amount column, and the figures start at that column's
    // edge.
    c.text(QRectF(left + 2, capital_y, xs[5] - left, row),
           QStringLiteral("金额合计（大写）") + chinese_capital(doc.total(), QStringLiteral("元")), left_mid, text);
    c.text(QRectF(xs[5], capital_y, right - xs[5], row), QStringLiteral("（小写）") + yen(doc.total()), left_mid, text);
    c.text(QRectF(left + 2, note_y, 16, 12), QStringLiteral("备注"), Qt::AlignCenter, text);
    c.line(left + 20, note_y, left + 20, bottom, 0.25, RULE);

    // The signature line takes 4 to 10 mm of the 16 mm reserved under the table.
    const double sign_y = bottom + 4;
    c.text(QRectF(left, sign_y, 110, 6), QStringLiteral("收款单位（章）：") + doc.seller.name, left_mid, text);
    c.text(QRectF(right - 75, sign_y, 35, 6), QStringLiteral("复核人：") + doc.reviewer, left_mid, text);
    c.text(QRectF(right - 37, sign_y, 37, 6), QStringLiteral("收款人：") + doc.drawer, left_mid, text);
    // The seal is centred on the payee's line below the table or near the lower edge of the total
    // row, then shifted by the layout's offsets.
    const QPointF spot = l.seal.over == SealOver::seller ? QPointF(left + 55, sign_y + 2) : QPointF(xs[5] + 25, capital_y);
    if (l.seal.over != SealOver::none)
        paint_seal_at(c, spot + QPointF(l.seal.dx, l.seal.dy), QSizeF(34, 22), doc.seller.name, QStringLiteral("财务专用章"));
}

}  // namespace samples
