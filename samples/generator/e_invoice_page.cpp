/*
 * Paints sample invoice pages at fixed millimetre positions: the invoice form, a page of a long
 * goods list, and a one-page goods list with lines of its own. The pages share the title, the two
 * text styles and the brown and red colours; the form and the long list also share the column
 * table and _cell(). A running y goes down the item rows, while the blocks around them are placed
 * by constants. Texts go through the canvas, which also collects those with key set as expected
 * texts, so a change of style can change what tests look for.
 */
#include "e_invoice_page.h"

#include <stdexcept>

namespace samples {

namespace {

const QColor FORM_BROWN(150, 82, 44);  // frame and printed labels of the form
const QColor SEAL_RED(206, 60, 50);

// Columns of the item table, left edge and width in mm.
struct Column {
    QString heading;
    double x, w;
};
// Each column starts where the one before ends, from 5 up to 178 + 27 = 205, which are LEFT and
// RIGHT. Changing one width means moving the columns after it.
const Column COLUMNS[] = {
    {QStringLiteral("项目名称"), 5, 42},   {QStringLiteral("规格型号"), 47, 25},
    {QStringLiteral("单位"), 72, 12},       {QStringLiteral("数量"), 84, 20},
    {QStringLiteral("单价"), 104, 26},      {QStringLiteral("金额"), 130, 27},
    {QStringLiteral("税率/征收率"), 157, 21}, {QStringLiteral("税额"), 178, 27},
};
// Indexes into COLUMNS, so both must keep the same order.
enum { NAME, MODEL, UNIT, QTY, PRICE, AMOUNT, RATE, TAX };

constexpr double LEFT = 5, RIGHT = 205;
constexpr double ROW_MM = 4.6;

// Only the colour differs from the defaults; key stays on, so printed labels count as expected
// texts too.
TextStyle _label() { return {.color = FORM_BROWN}; }
TextStyle _data() { return {}; }

QRectF _cell(int col, double y, double h = ROW_MM) {
    // Leaves 1 mm free on both sides: the amount column, 130 to 157, gives a cell from 131 to 156.
    return QRectF(COLUMNS[col].x + 1, y, COLUMNS[col].w - 2, h);
}

void _title(Canvas& c, const QString& title, const QString& tax_bureau) {
    TextStyle t = _label();
    t.size_mm = 6.2;
    t.bold = true;
    c.text(QRectF(55, 6, 100, 10), title, Qt::AlignCenter, t);
    // The double rule follows the measured title and sticks out 3 mm at both ends. Ten full-width
    // characters of 6.2 mm take about 62 mm, so it runs from about 71 to 139, around the page's
    // middle at 105.
    const double half = c.text_width_mm(title, t) / 2 + 3;
    c.line(105 - half, 17.3, 105 + half, 17.3, 0.3, FORM_BROWN);
    c.line(105 - half, 18.1, 105 + half, 18.1, 0.3, FORM_BROWN);

    // The list pages pass an empty bureau and so get the title without a seal.
    if (tax_bureau.isEmpty()) return;
    // Oval supervision seal overlapping the title's left end, as printed by the tax bureau.
    c.ellipse(QRectF(48, 3.5, 26, 15), 0.45, SEAL_RED);
    TextStyle seal;
    seal.size_mm = 1.7;
    seal.color = SEAL_RED;
    // Keeps the small seal lines out of the expected texts.
    seal.key = false;
    c.text(QRectF(48, 6.2, 26, 3), QStringLiteral("全国统一发票监制"), Qt::AlignCenter, seal);
    c.text(QRectF(48, 9.6, 26, 3), QStringLiteral("国家税务总局"), Qt::AlignCenter, seal);
    c.text(QRectF(48, 12.6, 26, 3), tax_bureau, Qt::AlignCenter, seal);
}

void _party_box(Canvas& c, double x, const QString& label, const Party& party) {
    constexpr double TOP = 24, BOTTOM = 44, W = 100, LABEL_W = 20;
    c.frame(QRectF(x, TOP, W, BOTTOM - TOP), 0.3, FORM_BROWN);
    c.line(x + LABEL_W, TOP, x + LABEL_W, BOTTOM, 0.3, FORM_BROWN);
    c.text(QRectF(x, TOP, LABEL_W, BOTTOM - TOP), label, Qt::AlignCenter, _label());

    TextStyle small = _label();
    small.size_mm = 2.6;
    const double tx = x + LABEL_W + 1.5;
    const QString name_label = QStringLiteral("名称：");
    c.text(QRectF(tx, 28, 20, 5), name_label, Qt::AlignLeft | Qt::AlignVCenter, small);
    // The value starts where the measured label ends, so it follows a change of label or font. For
    // the buyer, three characters of 2.6 mm from 26.5 put the name at about 34.3.
    c.text(QRectF(tx + c.text_width_mm(name_label, small), 28, 70, 5), party.name,
           Qt::AlignLeft | Qt::AlignVCenter, _data());
    const QString id_label = QStringLiteral("统一社会信用代码/纳税人识别号：");
    c.text(QRectF(tx, 35, 50, 5), id_label, Qt::AlignLeft | Qt::AlignVCenter, small);
    c.text(QRectF(tx + c.text_width_mm(id_label, small), 35, 40, 5), party.tax_id,
           Qt::AlignLeft | Qt::AlignVCenter, _data());
}

}  // namespace

void paint_e_invoice(Canvas& c, const Document& doc, unsigned seed) {
    _title(c, E_INVOICE_TITLE, QStringLiteral("上海市税务局"));
    c.qr_like(QRectF(8, 3, 17, 17), seed);

    const TextStyle label = _label();
    const TextStyle data = _data();
    // Here the values have a fixed start instead: five label characters of 2.8 mm end at about
    // 164, just before 165. A longer label would run into its value.
    c.text(QRectF(150, 6, 20, 5), QStringLiteral("发票号码："), Qt::AlignLeft | Qt::AlignVCenter,
           label);
    c.text(QRectF(165, 6, 40, 5), doc.number, Qt::AlignLeft | Qt::AlignVCenter, data);
    c.text(QRectF(150, 12, 20, 5), QStringLiteral("开票日期："), Qt::AlignLeft | Qt::AlignVCenter,
           label);
    c.text(QRectF(165, 12, 40, 5), doc.date_cn(), Qt::AlignLeft | Qt::AlignVCenter, data);

    _party_box(c, LEFT, QStringLiteral("购买方信息"), doc.buyer);
    // The boxes are 100 mm wide, so the second begins on the first one's right edge and ends at
    // RIGHT.
    _party_box(c, LEFT + 100, QStringLiteral("销售方信息"), doc.seller);

    // Item table: no inner rules, as on the real form; the frame closes it below.
    constexpr double TABLE_TOP = 44, TOTAL_Y = 88, TABLE_BOTTOM = 94;
    c.frame(QRectF(LEFT, TABLE_TOP, RIGHT - LEFT, TABLE_BOTTOM - TABLE_TOP), 0.3, FORM_BROWN);
    for (const Column& col : COLUMNS)
        c.text(QRectF(col.x, TABLE_TOP + 0.8, col.w, ROW_MM), col.heading, Qt::AlignCenter, label);

    // Rows start at 50 and the totals stand at 88 whatever the number of items. A one-line row
    // takes 5.2 mm, so seven fit; more would run into the totals.
    double y = TABLE_TOP + 6;
    for (const Item& item : doc.items) {
        const double name_w = COLUMNS[NAME].w - 2;
        // The width matches that of _cell(), so this test and wrapped_text() agree on when a name
        // breaks. Two lines is the most a row reserves, about 14 full-width characters each; a
        // longer name would reach into the next row.
        const int lines = c.text_width_mm(item.name, data) > name_w ? 2 : 1;
        c.wrapped_text(_cell(NAME, y, ROW_MM * lines), item.name, ROW_MM, Qt::AlignLeft, data);
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        // A row that points to the attached list shows no model, unit, quantity or price of its
        // own, but still its amount, rate and tax.
        if (!item.list_pointer) {
            c.text(_cell(MODEL, y), item.model, Qt::AlignLeft | Qt::AlignVCenter, data);
            c.text(_cell(UNIT, y), item.unit, Qt::AlignCenter, data);
            c.text(_cell(QTY, y), QString::number(item.qty), right, data);
            c.text(_cell(PRICE, y), format_cents(item.unit_price), right, data);
        }
        // These cells keep the height of one row, so for a name of two lines the figures stand
        // beside the first.
        c.text(_cell(AMOUNT, y), format_cents(item.amount()), right, data);
        c.text(_cell(RATE, y), QStringLiteral("%1%").arg(item.tax_rate_pct), Qt::AlignCenter, data);
        c.text(_cell(TAX, y), format_cents(item.tax()), right, data);
        y += ROW_MM * lines + 0.6;
    }
    c.text(_cell(NAME, TOTAL_Y), QStringLiteral("合　　计"), Qt::AlignCenter, label);
    // Totals come from the document and not from the loop above, so they do not depend on which
    // rows were drawn.
    c.text(_cell(AMOUNT, TOTAL_Y), yen(doc.amount_sum()), Qt::AlignRight | Qt::AlignVCenter, data);
    c.text(_cell(TAX, TOTAL_Y), yen(doc.tax_sum()), Qt::AlignRight | Qt::AlignVCenter, data);

    // 价税合计 row
    constexpr double SUM_BOTTOM = 102;
    // Each block's top is the bottom of the one above, so the frames share an edge; moving one
    // constant resizes both neighbours.
    c.frame(QRectF(LEFT, TABLE_BOTTOM, RIGHT - LEFT, SUM_BOTTOM - TABLE_BOTTOM), 0.3, FORM_BROWN);
    c.line(47, TABLE_BOTTOM, 47, SUM_BOTTOM, 0.3, FORM_BROWN);
    c.text(QRectF(LEFT, TABLE_BOTTOM, 42, 8), QStringLiteral("价税合计（大写）"), Qt::AlignCenter,
           label);
    TextStyle circled = data;
    circled.key = false;
    c.text(QRectF(50, TABLE_BOTTOM, 5, 8), QStringLiteral("ⓧ"), Qt::AlignCenter, circled);
    // The amount in words and the one in figures are both made from doc.total(), so they cannot
    // disagree.
    c.text(QRectF(56, TABLE_BOTTOM, 70, 8), chinese_capital(doc.total(), QStringLiteral("圆")),
           Qt::AlignLeft | Qt::AlignVCenter, data);
    c.text(QRectF(140, TABLE_BOTTOM, 16, 8), QStringLiteral("（小写）"),
           Qt::AlignLeft | Qt::AlignVCenter, label);
    c.text(QRectF(155, TABLE_BOTTOM, 45, 8), yen(doc.total()), Qt::AlignLeft | Qt::AlignVCenter,
           data);

    // 备注 row
    constexpr double NOTE_BOTTOM = 124;
    c.frame(QRectF(LEFT, SUM_BOTTOM, RIGHT - LEFT, NOTE_BOTTOM - SUM_BOTTOM), 0.3, FORM_BROWN);
    c.line(15, SUM_BOTTOM, 15, NOTE_BOTTOM, 0.3, FORM_BROWN);
    // Drawn as single stacked characters, so this label does not appear among the expected texts.
    c.vertical_text(QRectF(LEFT, SUM_BOTTOM, 10, NOTE_BOTTOM - SUM_BOTTOM),
                    QStringLiteral("备注"), label);

    c.text(QRectF(12, 127, 20, 6), QStringLiteral("开票人："), Qt::AlignLeft | Qt::AlignVCenter,
           label);
    c.text(QRectF(26, 127, 30, 6), doc.drawer, Qt::AlignLeft | Qt::AlignVCenter, data);
}

// first counts from 0 and page from 1. The caller must keep first + count within doc.items, as the
// range is not checked here.
void paint_list_page(Canvas& c, const Document& doc, int first, int count, int page, int pages) {
    _title(c, QStringLiteral("销货清单"), QString());
    const TextStyle label = _label();
    const TextStyle data = _data();
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    c.text(QRectF(150, 6, 20, 5), QStringLiteral("发票号码："), left_mid, label);
    c.text(QRectF(165, 6, 40, 5), doc.number, left_mid, data);
    c.text(QRectF(150, 12, 20, 5), QStringLiteral("开票日期："), left_mid, label);
    c.text(QRectF(165, 12, 40, 5), doc.date_cn(), left_mid, data);
    c.text(QRectF(LEFT, 24, 30, 5), QStringLiteral("购买方名称："), left_mid, label);
    c.text(QRectF(LEFT + 22, 24, 80, 5), doc.buyer.name, left_mid, data);
    c.text(QRectF(LEFT, 30, 30, 5), QStringLiteral("销售方名称："), left_mid, label);
    c.text(QRectF(LEFT + 22, 30, 80, 5), doc.seller.name, left_mid, data);
    c.text(QRectF(150, 30, 55, 5), QStringLiteral("共%1页 第%2页").arg(pages).arg(page), right, label);

    constexpr double TOP = 38, ROW = 7.5;
    // The frame's height depends on this count: 20 items give 22 rows, or 165 mm, and 23 rows on
    // the last page. Up to 32 rows end above the note at 283, which is 30 items, or 29 on the last
    // page.
    const int rows = count + (page == pages ? 3 : 2);  // heading, items, 小计 and on the last page 总计
    c.frame(QRectF(LEFT, TOP, RIGHT - LEFT, rows * ROW), 0.3, FORM_BROWN);
    c.line(LEFT, TOP + ROW, RIGHT, TOP + ROW, 0.25, FORM_BROWN);
    c.line(LEFT, TOP + (count + 1) * ROW, RIGHT, TOP + (count + 1) * ROW, 0.25, FORM_BROWN);
    // The numbers stand in a column of their own, well apart from the names.
    constexpr double NO_W = 9, NAME_X = LEFT + NO_W + 5;
    // Stops under the last item, so the sum rows are not divided.
    c.line(LEFT + NO_W, TOP, LEFT + NO_W, TOP + (count + 1) * ROW, 0.25, FORM_BROWN);
    c.text(QRectF(LEFT, TOP, NO_W, ROW), QStringLiteral("序号"), Qt::AlignCenter, label);
    for (const Column& col : COLUMNS) {
        // The address tells which column this is, so the loop must take references; a copy would
        // never match.
        const double x = &col == &COLUMNS[NAME] ? NAME_X : col.x;
        c.text(QRectF(x, TOP, col.w, ROW), col.heading, Qt::AlignCenter, label);
    }

    double y = TOP + ROW;
    Cents amount = 0, tax = 0;
    // y moves on together with i, so after the loop it stands on the row for the 小计, also when
    // count is 0.
    for (int i = first; i < first + count; ++i, y += ROW) {
        const Item& item = doc.items[i];
        amount += item.amount();
        tax += item.tax();
        // Numbered by place in the document, so a page whose first is 30 begins with 31.
        c.text(QRectF(LEFT, y, NO_W, ROW), QString::number(i + 1), Qt::AlignCenter, data);
        // May run 8 mm past the column's width, to 69, over the model column, which holds only a
        // heading on this page; the unit column starts at 72.
        c.text(QRectF(NAME_X, y, COLUMNS[NAME].w + 8, ROW), item.name, left_mid, data);
        c.text(_cell(UNIT, y, ROW), item.unit, Qt::AlignCenter, data);
        c.text(_cell(QTY, y, ROW), QString::number(item.qty), right, data);
        c.text(_cell(PRICE, y, ROW), format_cents(item.unit_price), right, data);
        c.text(_cell(AMOUNT, y, ROW), format_cents(item.amount()), right, data);
        c.text(_cell(RATE, y, ROW), QStringLiteral("%1%").arg(item.tax_rate_pct), Qt::AlignCenter, data);
        c.text(_cell(TAX, y, ROW), format_cents(item.tax()), right, data);
    }
    c.text(QRectF(NAME_X, y, COLUMNS[NAME].w, ROW), QStringLiteral("小　　计"), Qt::AlignCenter, label);
    // Sums of this page's items only; the 总计 below takes the sums of the whole document.
    c.text(_cell(AMOUNT, y, ROW), yen(amount), right, data);
    c.text(_cell(TAX, y, ROW), yen(tax), right, data);
    // The same condition adds the third extra row to the frame's height above, so the two must
    // change together.
    if (page == pages) {
        y += ROW;
        c.text(QRectF(NAME_X, y, COLUMNS[NAME].w, ROW), QStringLiteral("总　　计"), Qt::AlignCenter, label);
        c.text(_cell(AMOUNT, y, ROW), yen(doc.amount_sum()), right, data);
        c.text(_cell(TAX, y, ROW), yen(doc.tax_sum()), right, data);
    }
    c.text(QRectF(LEFT, LIST_PAGE_HEIGHT_MM - 14, 120, 6), QStringLiteral("注：本清单为所附发票的组成部分。"), left_mid,
           label);
}

void paint_goods_list(Canvas& c, const Document& doc) {
    _title(c, QStringLiteral("销货清单"), QString());

    const TextStyle label = _label();
    const TextStyle data = _data();
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter;
    c.text(QRectF(LEFT, 24, 30, 5), QStringLiteral("购买方名称："), left_mid, label);
    c.text(QRectF(LEFT + 22, 24, 80, 5), doc.buyer.name, left_mid, data);
    c.text(QRectF(LEFT, 30, 30, 5), QStringLiteral("销售方名称："), left_mid, label);
    c.text(QRectF(LEFT + 22, 30, 80, 5), doc.seller.name, left_mid, data);
    c.text(QRectF(150, 30, 55, 5), QStringLiteral("共1页 第1页"), Qt::AlignRight | Qt::AlignVCenter,
           label);

    // The attachment spells out what the invoice sums up as 信息技术服务.
    struct Line {
        QString name, unit;
        int qty;
        Cents price;
    };
    // These lines do not come from doc: 20 * 60000 twice, 600000 and 2 * 250000 make 3500000
    // cents, which has to equal the invoice's amount before tax.
    const Line lines[] = {
        {QStringLiteral("需求分析与方案设计"), QStringLiteral("人天"), 20, 60000},
        {QStringLiteral("软件开发（订单管理模块）"), QStringLiteral("人天"), 20, 60000},
        {QStringLiteral("系统运维（2024年7月）"), QStringLiteral("月"), 1, 600000},
        {QStringLiteral("技术咨询"), QStringLiteral("次"), 2, 250000},
    };
    const QString headings[] = {QStringLiteral("序号"), QStringLiteral("货物（劳务）名称"),
                                QStringLiteral("单位"), QStringLiteral("数量"),
                                QStringLiteral("单价"), QStringLiteral("金额")};
    // Seven edges bound six columns; the last one lets xs[i + 1] serve the last column as well.
    const double xs[] = {LEFT, 20, 100, 120, 145, 175, RIGHT};

    constexpr double TOP = 37, ROW = 7;
    // One row for the headings and one for the 小计: four lines make six rows, so the table ends at
    // 37 + 6 * 7 = 79.
    const int rows = static_cast<int>(std::size(lines)) + 2;
    // Six rows need seven rules, hence the <=.
    for (int r = 0; r <= rows; ++r) c.line(LEFT, TOP + r * ROW, RIGHT, TOP + r * ROW, 0.25, FORM_BROWN);
    for (double x : xs) c.line(x, TOP, x, TOP + rows * ROW, 0.25, FORM_BROWN);
    for (int i = 0; i < 6; ++i)
        c.text(QRectF(xs[i], TOP, xs[i + 1] - xs[i], ROW), headings[i], Qt::AlignCenter, label);

    Cents sum = 0;
    double y = TOP + ROW;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < static_cast<int>(std::size(lines)); ++i, y += ROW) {
        const Line& l = lines[i];
        const Cents amount = l.price * l.qty;
        sum += amount;
        c.text(QRectF(xs[0], y, xs[1] - xs[0], ROW), QString::number(i + 1), Qt::AlignCenter, data);
        // The name keeps 1.5 mm from both rules; the right-aligned figures below need that space
        // only on their right.
        c.text(QRectF(xs[1] + 1.5, y, xs[2] - xs[1] - 3, ROW), l.name, left_mid, data);
        c.text(QRectF(xs[2], y, xs[3] - xs[2], ROW), l.unit, Qt::AlignCenter, data);
        c.text(QRectF(xs[3], y, xs[4] - xs[3] - 1.5, ROW), QString::number(l.qty), right, data);
        c.text(QRectF(xs[4], y, xs[5] - xs[4] - 1.5, ROW), format_cents(l.price), right, data);
        c.text(QRectF(xs[5], y, xs[6] - xs[5] - 1.5, ROW), format_cents(amount), right, data);
    }
    c.text(QRectF(xs[1], y, xs[2] - xs[1], ROW), QStringLiteral("小　　计"), Qt::AlignCenter, label);
    c.text(QRectF(xs[5], y, xs[6] - xs[5] - 1.5, ROW), format_cents(sum), right, data);
    // Stops the run when the lines above and the sample invoice no longer agree. It comes after
    // the table is painted, so a page that fails is already partly drawn.
    if (sum != doc.amount_sum()) throw std::logic_error("goods list does not add up to the invoice");

    c.text(QRectF(LEFT, 124, 120, 6), QStringLiteral("注：本清单为所附发票的组成部分。"), left_mid,
           label);
}

}  // namespace samples
