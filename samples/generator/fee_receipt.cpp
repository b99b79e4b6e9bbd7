/*
 * Paints a fee receipt at fixed millimetre positions, from the title down through two columns of
 * fields, a seven-column table, the totals and the signatures to the seal. The two form functions
 * supply only the wording and code prefix that differ, and paint_fee_receipt combines them with
 * the document's data. The table grows with the number of items, and the positions below it are
 * derived from that row count, so a change of one height moves all that follows.
 */
#include "fee_receipt.h"

#include "seal.h"

namespace samples {

namespace {

const QColor RED(196, 38, 38);
const QColor GRID(150, 150, 150);

constexpr double LEFT = 10, RIGHT = 200;

}  // namespace

ReceiptForm medical_form() {
    return {QStringLiteral("医疗门诊收费票据（电子）"), QStringLiteral("收费项目明细"),
            QStringLiteral("单价"), QStringLiteral("25010100")};
}

ReceiptForm non_tax_form() {
    return {QStringLiteral("非税收入统一票据（电子）"), QString(), QStringLiteral("标准"),
            QStringLiteral("1030501")};
}

void paint_fee_receipt(Canvas& c, const ReceiptForm& form, const Document& doc) {
    TextStyle title;
    title.color = RED;
    title.size_mm = 6;
    title.bold = true;
    // The box runs from 30 to 180 mm, so its centre is that of the 210 mm wide page.
    c.text(QRectF(30, 7, 150, 10), form.title, Qt::AlignCenter, title);
    if (!form.subtitle.isEmpty()) {
        // Copied from the title's style so that the subtitle keeps its red; only size and weight
        // differ.
        TextStyle sub = title;
        sub.size_mm = 3.4;
        sub.bold = false;
        c.text(QRectF(30, 17, 150, 5), form.subtitle, Qt::AlignCenter, sub);
    }

    TextStyle label;
    label.family = SANS_FAMILY;
    label.size_mm = 2.9;
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter;
    const int right_mid = Qt::AlignRight | Qt::AlignVCenter;
    auto field = [&](double x, double y, const QString& name, const QString& value) {
        c.text(QRectF(x, y, 60, 5), name + value, left_mid, label);
    };
    field(LEFT, 24, QStringLiteral("票据代码："), doc.code);
    field(LEFT, 30, QStringLiteral("交款人统一社会信用代码："), doc.buyer.tax_id);
    field(LEFT, 36, QStringLiteral("交款人："), doc.buyer.name);
    field(135, 24, QStringLiteral("票据号码："), doc.number);
    field(135, 30, QStringLiteral("校验码："), doc.check_code);
    field(135, 36, QStringLiteral("开票日期："), doc.date_iso());

    const QString headings[] = {QStringLiteral("项目编码"), QStringLiteral("项目名称"),
                                QStringLiteral("单位"),     QStringLiteral("数量"),
                                form.price_heading,          QStringLiteral("金额（元）"),
                                QStringLiteral("备注")};
    // Eight edges bound seven columns: column i runs from xs[i] to xs[i + 1], and the last entry
    // closes the table. The headings and the loops up to 7 must change together with this array.
    const double xs[] = {LEFT, 40, 85, 100, 118, 142, 170, RIGHT};
    constexpr double TOP = 43, ROW = 6.5;
    // Short receipts keep four rows, blank where items run out, and longer ones add rows. Two
    // items give total_y = 43 + 6.5 * 5 = 75.5, capital_y = 82, note_y = 88.5 and bottom = 100.5.
    // With eight items the seal ends at 143.5 mm of the page's 148.
    const int item_rows = std::max(4, static_cast<int>(doc.items.size()));
    const double total_y = TOP + ROW * (1 + item_rows);
    const double capital_y = total_y + ROW;
    const double note_y = capital_y + ROW;
    const double bottom = note_y + 12;

    c.frame(QRectF(LEFT, TOP, RIGHT - LEFT, bottom - TOP), 0.35, GRID);
    for (double y : {TOP + ROW, total_y, capital_y, note_y}) c.line(LEFT, y, RIGHT, y, 0.25, GRID);
    // The inner rules stop at capital_y, so the totals row keeps its columns while the capital
    // amount and the remark span the full width.
    for (int i = 1; i < 7; ++i) c.line(xs[i], TOP, xs[i], capital_y, 0.25, GRID);
    for (int i = 0; i < 7; ++i)
        c.text(QRectF(xs[i], TOP, xs[i + 1] - xs[i], ROW), headings[i], Qt::AlignCenter, label);

    // Insets the text by 1.5 mm on both sides, which is why the width shrinks by 3; otherwise
    // aligned text would touch the rules.
    auto cell = [&](int i, double y) { return QRectF(xs[i] + 1.5, y, xs[i + 1] - xs[i] - 3, ROW); };
    double y = TOP + ROW;
    for (int r = 0; r < doc.items.size(); ++r, y += ROW) {
        const Item& item = doc.items[r];
        // Row numbers start at 1 and are appended without padding, so the third line of the
        // medical form reads 250101003.
        c.text(cell(0, y), form.code_prefix + QString::number(r + 1), Qt::AlignCenter, label);
        c.text(cell(1, y), item.name, left_mid, label);
        c.text(cell(2, y), item.unit, Qt::AlignCenter, label);
        c.text(cell(3, y), QString::number(item.qty), right_mid, label);
        c.text(cell(4, y), format_cents(item.unit_price), right_mid, label);
        c.text(cell(5, y), format_cents(item.amount()), right_mid, label);
    }
    // Uses the item rows' own cells, so the sum stands right under the amounts it adds up.
    c.text(cell(1, total_y), QStringLiteral("合计"), Qt::AlignCenter, label);
    c.text(cell(5, total_y), format_cents(doc.total()), right_mid, label);

    c.text(QRectF(LEFT + 2, capital_y, 120, ROW),
           QStringLiteral("金额合计（大写）") + chinese_capital(doc.total(), QStringLiteral("元")),
           left_mid, label);
    c.text(QRectF(140, capital_y, 58, ROW), QStringLiteral("（小写）") + yen(doc.total()), left_mid,
           label);
    c.text(QRectF(LEFT + 2, note_y, 16, 12), QStringLiteral("备注"), Qt::AlignCenter, label);
    c.line(LEFT + 20, note_y, LEFT + 20, bottom, 0.25, GRID);

    const double sign_y = bottom + 4;
    c.text(QRectF(LEFT, sign_y, 110, 6), QStringLiteral("收款单位（章）：") + doc.seller.name,
           left_mid, label);
    c.text(QRectF(125, sign_y, 35, 6), QStringLiteral("复核人：") + doc.reviewer, left_mid, label);
    c.text(QRectF(165, sign_y, 35, 6), QStringLiteral("收款人：") + doc.drawer, left_mid, label);
    // Painted last because it overlaps what is already there: its box starts 9 mm above the
    // signature line, which is 5 mm inside the table, and crosses the area of the payee's name.
    paint_seal(c, QRectF(78, sign_y - 9, 34, 22), doc.seller.name, QStringLiteral("财务专用章"));
}

}  // namespace samples
