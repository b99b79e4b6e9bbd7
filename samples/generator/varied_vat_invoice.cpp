#include "varied_vat_invoice.h"

#include "seal.h"
#include "vat_paper_invoice.h"

namespace samples {

namespace {

const QColor FORM_INK(160, 92, 52);
const QColor RULE(196, 150, 120);
const QColor NUMBER_INK(190, 40, 40);
constexpr double PAGE_W = 240;
const QString HEADINGS[] = {QStringLiteral("货物或应税劳务、服务名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                            QStringLiteral("数　量"), QStringLiteral("单　价"), QStringLiteral("金　额"),
                            QStringLiteral("税率"), QStringLiteral("税　额")};

double _items_h(const VatInvoiceLayout& l, const Document& doc) {
    return l.row_mm * (std::max<double>(4, static_cast<double>(doc.items.size())) + 2.5);
}

// The four lines of a party and, right of them, the cipher area or the note.
void _party(Canvas& c, const VatInvoiceLayout& l, double top, const QString& side, const Party& p,
            const QString& right_side, const TextStyle& label, const TextStyle& data) {
    const double left = l.margin, bottom = top + l.party_h;
    for (double x : {left + l.side_w, l.cipher_x, l.cipher_x + l.side_w}) c.line(x, top, x, bottom, 0.25, RULE);
    c.vertical_text(QRectF(left, top, l.side_w, l.party_h), side, label);
    c.vertical_text(QRectF(l.cipher_x, top, l.side_w, l.party_h), right_side, label);
    const QString names[] = {QStringLiteral("名　　称："), QStringLiteral("纳税人识别号："),
                             QStringLiteral("地 址、电 话："), QStringLiteral("开户行及账号：")};
    const QString values[] = {p.name, p.tax_id, p.address_phone, p.bank_account};
    const double row = (l.party_h - 2) / 4;
    const double value_x = left + l.side_w + 1.5 + c.text_width_mm(names[2], label) + 1;
    for (int i = 0; i < 4; ++i) {
        const double y = top + 1 + i * row;
        c.text(QRectF(left + l.side_w + 1.5, y, value_x - left - l.side_w, row), names[i], Qt::AlignLeft | Qt::AlignVCenter, label);
        c.text(QRectF(value_x, y, l.cipher_x - value_x - 1, row), values[i], Qt::AlignLeft | Qt::AlignVCenter, data);
    }
}

}  // namespace

VatInvoiceLayout vary_vat_invoice_layout(Dice& dice) {
    VatInvoiceLayout l;
    l.fonts = vary_fonts(dice);
    l.margin = dice.uniform(4, 12);
    l.head_x = dice.uniform(160, 172);
    l.head_step = dice.uniform(4.6, 6);
    l.top = dice.uniform(33, 40);
    l.party_h = dice.uniform(19, 26);
    l.side_w = dice.uniform(6.5, 9.5);
    l.cipher_x = dice.uniform(132, 148);
    static const double BASE[] = {54, 26, 12, 22, 26, 32, 14, 38};
    spread_columns(dice, BASE, 8, PAGE_W - 2 * l.margin, l.column_w);
    l.row_mm = dice.uniform(4.6, 6.2);
    l.seal = vary_seal(dice);
    l.seed = static_cast<unsigned>(dice.next());
    l.qr = vary_qr_form(dice);
    return l;
}

QString vat_invoice_qr_text(const Document& doc, const VatInvoiceLayout& l) {
    return invoice_qr_text(doc, VAT_PAPER_TITLE, l.qr);
}

PageSizeMm vat_invoice_size(const VatInvoiceLayout& l, const Document& doc) {
    return {PAGE_W, l.top + 2 * l.party_h + _items_h(l, doc) + 7 + 14};
}

void paint_varied_vat_invoice(Canvas& c, const Document& doc, const VatInvoiceLayout& l) {
    const TextStyle label{.size_mm = l.fonts.label_mm, .family = l.fonts.label_family, .color = FORM_INK};
    const TextStyle data{.size_mm = l.fonts.data_mm, .family = l.fonts.data_family};
    const TextStyle number{.size_mm = l.fonts.data_mm, .family = l.fonts.number_family};
    const double left = l.margin, right = PAGE_W - l.margin;
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter, right_mid = Qt::AlignRight | Qt::AlignVCenter;

    paint_qr_code(c, QRectF(left + 2, 5, 18, 18), vat_invoice_qr_text(doc, l));
    c.text(QRectF(left, l.top - 10, 60, 5), QStringLiteral("机器编号：") + QString::number(499000000000ULL + l.seed % 999999),
           left_mid, label);
    TextStyle title = label;
    title.size_mm = 7.5;
    c.text(QRectF(70, 6, 100, 11), VAT_PAPER_TITLE, Qt::AlignCenter, title);
    const double half = c.text_width_mm(VAT_PAPER_TITLE, title) / 2 + 4;
    for (double y : {18.5, 19.4}) c.line(120 - half, y, 120 + half, y, 0.3, FORM_INK);
    TextStyle no{.size_mm = 5, .family = MONO_FAMILY, .color = NUMBER_INK};
    c.text(QRectF(l.head_x + 10, 4, right - l.head_x - 10, 8), QStringLiteral("No ") + doc.number, left_mid, no);
    const QString head[][2] = {{QStringLiteral("发票代码："), doc.code},
                               {QStringLiteral("发票号码："), doc.number},
                               {QStringLiteral("开票日期："), doc.date_cn()},
                               {QStringLiteral("校 验 码："), doc.check_code}};
    for (int i = 0; i < 4; ++i) {
        const double y = 13 + i * l.head_step, w = c.text_width_mm(head[i][0], label);
        c.text(QRectF(l.head_x, y, w + 1, 5), head[i][0], left_mid, label);
        c.text(QRectF(l.head_x + w, y, right - l.head_x - w, 5), head[i][1], left_mid, data);
    }

    const double items_top = l.top + l.party_h, items_h = _items_h(l, doc);
    const double sum_top = items_top + items_h, seller_top = sum_top + 7, bottom = seller_top + l.party_h;
    c.frame(QRectF(left, l.top, right - left, bottom - l.top), 0.4, FORM_INK);
    for (double y : {items_top, sum_top, seller_top}) c.line(left, y, right, y, 0.3, RULE);
    _party(c, l, l.top, QStringLiteral("购买方"), doc.buyer, QStringLiteral("密码区"), label, data);
    paint_cipher_area(c, QRectF(l.cipher_x + l.side_w + 2, l.top + 1, right - l.cipher_x - l.side_w - 3, l.party_h - 2),
                      l.seed + 1);

    double xs[9] = {left};
    for (int i = 0; i < 8; ++i) xs[i + 1] = xs[i] + l.column_w[i];
    const double head_h = l.row_mm + 0.5;
    c.line(left, items_top + head_h, right, items_top + head_h, 0.2, RULE);
    for (int i = 0; i < 8; ++i) {
        if (i > 0) c.line(xs[i], items_top, xs[i], sum_top, 0.2, RULE);
        c.text(QRectF(xs[i], items_top, l.column_w[i], head_h), HEADINGS[i], Qt::AlignCenter, label);
    }
    auto cell = [&](int i, double y) { return QRectF(xs[i] + 1.2, y, l.column_w[i] - 2.4, l.row_mm); };
    double y = items_top + head_h + 0.8;
    for (const Item& item : doc.items) {
        const QString cells[] = {item.name, item.model, item.unit, item.qty_text(), format_cents(item.unit_price),
                                 format_cents(item.amount()), QStringLiteral("%1%").arg(item.tax_rate_pct),
                                 format_cents(item.tax())};
        for (int i = 0; i < 8; ++i)
            c.text(cell(i, y), cells[i], i < 2 ? left_mid : i == 2 || i == 6 ? int(Qt::AlignCenter) : right_mid,
                   i < 3 ? data : number);
        y += l.row_mm;
    }
    const double total_y = sum_top - l.row_mm - 0.5;
    c.text(cell(0, total_y), QStringLiteral("合　　计"), Qt::AlignCenter, label);
    c.text(cell(5, total_y), yen(doc.amount_sum()), right_mid, number);
    c.text(cell(7, total_y), yen(doc.tax_sum()), right_mid, number);

    c.line(xs[1], sum_top, xs[1], seller_top, 0.2, RULE);
    c.text(QRectF(left, sum_top, l.column_w[0], 7), QStringLiteral("价税合计（大写）"), Qt::AlignCenter, label);
    c.text(QRectF(xs[1] + 4, sum_top, 85, 7), chinese_capital(doc.total(), QStringLiteral("圆")), left_mid, data);
    const double small_x = xs[5];
    c.text(QRectF(small_x, sum_top, 16, 7), QStringLiteral("（小写）"), left_mid, label);
    c.text(QRectF(small_x + 15, sum_top, right - small_x - 15, 7), yen(doc.total()), left_mid, number);
    _party(c, l, seller_top, QStringLiteral("销售方"), doc.seller, QStringLiteral("备注"), label, data);

    const QString roles[][2] = {{QStringLiteral("收款人："), doc.drawer},
                                {QStringLiteral("复核："), doc.reviewer},
                                {QStringLiteral("开票人："), doc.drawer},
                                {QStringLiteral("销售方：（章）"), QString()}};
    for (int i = 0; i < 4; ++i) {
        const double x = left + 4 + i * (right - left) / 4, w = c.text_width_mm(roles[i][0], label);
        c.text(QRectF(x, bottom + 2, w + 1, 6), roles[i][0], left_mid, label);
        c.text(QRectF(x + w + 1, bottom + 2, 20, 6), roles[i][1], left_mid, data);
    }
    const QPointF spot = l.seal.over == SealOver::seller ? QPointF((left + l.cipher_x) / 2 + 10, seller_top + l.party_h / 2)
                                                        : QPointF(small_x + 24, sum_top + 3.5);
    if (l.seal.over != SealOver::none)
        paint_seal_at(c, spot + QPointF(l.seal.dx, l.seal.dy), QSizeF(38, 26), doc.seller.name, QStringLiteral("发票专用章"));
}

}  // namespace samples
