/*
 * Draws one page of a goods list as a ruled table, laid out in millimetres, from a slice of the
 * document's items. One column table sets the rules, headings and cells, so they stay aligned, and
 * the number of lines sets the table's height, from which the note box and the date below take
 * their place. Subtotals are added up from the slice while it is drawn; the closing totals come
 * from the document and appear on the last page alone.
 */
#include "national_list.h"

#include <array>

namespace samples {

namespace {

const QColor RULE(60, 60, 60);

struct Column {
    QString heading;
    double x, w;
};
// Indexes into the array _columns returns, whose order must match; COLUMNS is their number.
enum { NO, NAME, MODEL, UNIT, QTY, PRICE, AMOUNT, RATE, TAX, COLUMNS };

constexpr double LEFT = 10, RIGHT = 200;
constexpr double TABLE_TOP = 46, ROW = 7.2;

// Each x is the previous x + w, from 10 + 11 = 21 up to 180 + 20 = 200, which is RIGHT. Changing
// one width means moving every column after it.
std::array<Column, COLUMNS> _columns(const ListLook& look) {
    return {{{QStringLiteral("序号"), LEFT, 11},
             {look.older_name_heading ? QStringLiteral("货物（劳务）名称") : QStringLiteral("项目名称"), 21, 52},
             {QStringLiteral("规格型号"), 73, 22},
             {QStringLiteral("单位"), 95, 12},
             {QStringLiteral("数量"), 107, 17},
             {QStringLiteral("单价"), 124, 22},
             {QStringLiteral("金额"), 146, 22},
             {QStringLiteral("税率"), 168, 12},
             {QStringLiteral("税额"), 180, 20}}};
}

// Leaves 1 mm free inside the rules on both sides: the name column, 21 to 73, prints from 22 to
// 72.
QRectF _cell(const Column& col, double y) { return QRectF(col.x + 1, y, col.w - 2, ROW); }

QString _sum(Cents amount, const ListLook& look) { return look.yen_on_sums ? yen(amount) : format_cents(amount); }

}  // namespace

void paint_national_list(Canvas& c, const Document& doc, const ListLook& look, int first, int count, int page,
                         int pages) {
    const TextStyle data;
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter;
    const int right_mid = Qt::AlignRight | Qt::AlignVCenter;
    TextStyle title;
    title.size_mm = 5.2;
    title.bold = true;
    c.text(QRectF(LEFT, 10, RIGHT - LEFT, 9), QStringLiteral("销售货物或者提供应税劳务、服务清单"), Qt::AlignCenter, title);

    c.text(QRectF(LEFT, 22, 120, 5), QStringLiteral("购买方名称：") + doc.buyer.name, left_mid, data);
    c.text(QRectF(LEFT, 28, 120, 5), QStringLiteral("销售方名称：") + doc.seller.name, left_mid, data);
    c.text(QRectF(LEFT, 34, 130, 5),
           QStringLiteral("所属%1代码：%2　号码：%3").arg(look.invoice_kind, doc.code, doc.number), left_mid, data);
    c.text(QRectF(150, 34, 50, 5), QStringLiteral("共 %1 页　第 %2 页").arg(pages).arg(page), right_mid, data);

    const auto cols = _columns(look);
    const bool last = page == pages;
    // Ten lines make 12 rows, or 14 on the last page, where the table ends at 46 + 14 * 7.2 =
    // 146.8 mm.
    const int rows = 1 + count + 1 + (last ? 2 : 0);  // heading, lines, 小计, 折扣 and 总计
    const double bottom = TABLE_TOP + rows * ROW;
    c.frame(QRectF(LEFT, TABLE_TOP, RIGHT - LEFT, rows * ROW), 0.35, RULE);
    for (int r = 1; r < rows; ++r) c.line(LEFT, TABLE_TOP + r * ROW, RIGHT, TABLE_TOP + r * ROW, 0.2, RULE);
    // Starts at NAME because the frame already draws the left edge.
    for (int k = NAME; k < COLUMNS; ++k) {
        // The sums' rows join the number's and the name's cells.
        const double end = k == NAME ? TABLE_TOP + (count + 1) * ROW : bottom;
        c.line(cols[k].x, TABLE_TOP, cols[k].x, end, 0.2, RULE);
    }
    for (const Column& col : cols) c.text(QRectF(col.x, TABLE_TOP, col.w, ROW), col.heading, Qt::AlignCenter, data);

    double y = TABLE_TOP + ROW;
    Cents amount = 0, tax = 0;
    // i counts through the whole document, so a page with first = 26 starts at number 27. After
    // the loop y stands at the subtotal row.
    for (int i = first; i < first + count; ++i, y += ROW) {
        const Item& item = doc.items[i];
        amount += item.amount();
        tax += item.tax();
        c.text(_cell(cols[NO], y), QString::number(i + 1), Qt::AlignCenter, data);
        c.text(_cell(cols[NAME], y), item.name, left_mid, data);
        c.text(_cell(cols[MODEL], y), item.model, left_mid, data);
        c.text(_cell(cols[UNIT], y), item.unit, Qt::AlignCenter, data);
        c.text(_cell(cols[QTY], y), QString::number(item.qty), right_mid, data);
        c.text(_cell(cols[PRICE], y), format_cents(item.unit_price), right_mid, data);
        c.text(_cell(cols[AMOUNT], y), format_cents(item.amount()), right_mid, data);
        c.text(_cell(cols[RATE], y), QStringLiteral("%1%").arg(item.tax_rate_pct), Qt::AlignCenter, data);
        c.text(_cell(cols[TAX], y), format_cents(item.tax()), right_mid, data);
    }
    // Spans the number and name columns, 10 to 73 mm, at y = 0; translated moves a copy down to
    // each row.
    const QRectF label_cell(LEFT, 0, cols[MODEL].x - LEFT, ROW);
    c.text(label_cell.translated(0, y), QStringLiteral("小计"), Qt::AlignCenter, data);
    c.text(_cell(cols[AMOUNT], y), _sum(amount, look), right_mid, data);
    c.text(_cell(cols[TAX], y), _sum(tax, look), right_mid, data);
    if (last) {
        y += ROW;
        // This row carries its label only.
        c.text(label_cell.translated(0, y), QStringLiteral("折扣"), Qt::AlignCenter, data);
        y += ROW;
        c.text(label_cell.translated(0, y), QStringLiteral("总计"), Qt::AlignCenter, data);
        c.text(_cell(cols[AMOUNT], y), _sum(doc.amount_sum(), look), right_mid, data);
        c.text(_cell(cols[TAX], y), _sum(doc.tax_sum(), look), right_mid, data);
    }
    // The signature and date lines start 20 mm below this, 4 mm under the 16 mm box.
    const double note_top = bottom + 3;
    c.frame(QRectF(LEFT, note_top, RIGHT - LEFT, 16), 0.35, RULE);
    c.line(LEFT + 14, note_top, LEFT + 14, note_top + 16, 0.2, RULE);
    c.text(QRectF(LEFT, note_top, 14, 16), QStringLiteral("备注"), Qt::AlignCenter, data);
    c.text(QRectF(LEFT, note_top + 20, 60, 5), QStringLiteral("销售方（章）："), left_mid, data);
    c.text(QRectF(130, note_top + 20, 70, 5), QStringLiteral("开票日期：") + doc.date_cn(), right_mid, data);
}

}  // namespace samples
