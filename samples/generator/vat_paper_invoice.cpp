#include "vat_paper_invoice.h"

#include <random>

namespace samples {

namespace {

const QColor FORM_BROWN(160, 92, 52);
const QColor GRID(196, 150, 120);      // the light rules of the printed form
const QColor NUMBER_RED(190, 40, 40);

// Left and right edges of the frame, 8 in from either side of the 240 wide page.
constexpr double LEFT = 8, RIGHT = 232;
constexpr double SIDE_W = 8;           // column of the vertical side labels
// Where the right-hand block starts, the cipher area beside the buyer and the remarks beside the
// seller. _party_block and _cipher_area both measure from it, so they must keep using the same
// value.
constexpr double CIPHER_X = 140;

TextStyle _label() { return {.color = FORM_BROWN}; }
// Machine-printed data: the printer's sans face, as on real forms.
TextStyle _data() { return {.family = SANS_FAMILY}; }

// Draws one band of the form: two narrow columns with vertical labels and, between them, four rows
// on the party. The space right of the second label is left empty; for the buyer _cipher_area
// fills it afterwards. An empty party field still keeps its row, so the rows below it do not move
// up.
void _party_block(Canvas& c, double top, double bottom, const QString& side, const Party& p,
                  const QString& right_side) {
    c.line(LEFT + SIDE_W, top, LEFT + SIDE_W, bottom, 0.25, GRID);
    c.line(CIPHER_X, top, CIPHER_X, bottom, 0.25, GRID);
    c.line(CIPHER_X + SIDE_W, top, CIPHER_X + SIDE_W, bottom, 0.25, GRID);
    c.vertical_text(QRectF(LEFT, top, SIDE_W, bottom - top), side, _label());
    c.vertical_text(QRectF(CIPHER_X, top, SIDE_W, bottom - top), right_side, _label());

    const QString labels[] = {QStringLiteral("名　　称："), QStringLiteral("纳税人识别号："),
                              QStringLiteral("地 址、电 话："), QStringLiteral("开户行及账号：")};
    const QString values[] = {p.name, p.tax_id, p.address_phone, p.bank_account};
    // One unit of margin stays free above and below: the buyer band from 36 to 58 gives rows of 5,
    // the seller band from 103 to 126 rows of 5.25.
    const double row = (bottom - top - 2) / 4;
    TextStyle label = _label();
    label.size_mm = 2.7;
    for (int i = 0; i < 4; ++i) {
        const double y = top + 1 + i * row;
        c.text(QRectF(LEFT + SIDE_W + 1.5, y, 26, row), labels[i], Qt::AlignLeft | Qt::AlignVCenter,
               label);
        // Values start at x = 40 whatever the length of their label and end at 139, one short of
        // the rule at CIPHER_X.
        c.text(QRectF(LEFT + SIDE_W + 24, y, CIPHER_X - LEFT - SIDE_W - 25, row), values[i],
               Qt::AlignLeft | Qt::AlignVCenter, _data());
    }
}

}  // namespace

void paint_cipher_area(Canvas& c, const QRectF& box, unsigned seed) {
    static const QString ALPHABET = QStringLiteral("0123456789+-*/<>");
    std::mt19937 rng(seed);
    TextStyle mono;
    mono.family = MONO_FAMILY;
    mono.size_mm = 2.9;
    mono.key = false;
    const double row = box.height() / 4;
    for (int r = 0; r < 4; ++r) {
        QString line;
        for (int i = 0; i < 28; ++i) line += ALPHABET[static_cast<int>(rng() % ALPHABET.size())];
        c.text(QRectF(box.left(), box.top() + r * row, box.width(), row), line, Qt::AlignLeft | Qt::AlignVCenter, mono);
    }
}

void paint_vat_paper_invoice(Canvas& c, const Document& doc, unsigned seed) {
    const TextStyle label = _label();
    const TextStyle data = _data();
    const int left_mid = Qt::AlignLeft | Qt::AlignVCenter;
    const int right_mid = Qt::AlignRight | Qt::AlignVCenter;

    c.qr_like(QRectF(LEFT + 2, 5, 19, 19), seed);
    c.text(QRectF(LEFT, 25, 60, 5), QStringLiteral("机器编号：499099775570"), left_mid, label);

    TextStyle title = label;
    title.size_mm = 7.5;
    c.text(QRectF(70, 6, 100, 11), VAT_PAPER_TITLE, Qt::AlignCenter, title);
    const double half = c.text_width_mm(VAT_PAPER_TITLE, title) / 2 + 4;
    c.line(120 - half, 18.5, 120 + half, 18.5, 0.3, FORM_BROWN);
    c.line(120 - half, 19.4, 120 + half, 19.4, 0.3, FORM_BROWN);
    TextStyle copy = label;
    copy.size_mm = 3;
    c.text(QRectF(70, 20.5, 100, 5), QStringLiteral("发　票　联"), Qt::AlignCenter, copy);

    TextStyle no = label;
    no.color = NUMBER_RED;
    no.size_mm = 5;
    no.family = MONO_FAMILY;
    c.text(QRectF(178, 5, 54, 8), QStringLiteral("No ") + doc.number, left_mid, no);

    const QString head_labels[] = {QStringLiteral("发票代码："), QStringLiteral("发票号码："),
                                   QStringLiteral("开票日期："), QStringLiteral("校 验 码：")};
    const QString head_values[] = {doc.code, doc.number, doc.date_cn(), doc.check_code};
    for (int i = 0; i < 4; ++i) {
        const double y = 14 + i * 5.2;
        c.text(QRectF(168, y, 16, 5), head_labels[i], left_mid, label);
        c.text(QRectF(184, y, 48, 5), head_values[i], left_mid, data);
    }

    constexpr double TOP = 36, BUYER_BOTTOM = 58, HEAD_BOTTOM = 64, TOTAL_Y = 90, ITEMS_BOTTOM = 96,
                     SUM_BOTTOM = 103, BOTTOM = 126;
    c.frame(QRectF(LEFT, TOP, RIGHT - LEFT, BOTTOM - TOP), 0.4, FORM_BROWN);
    for (double y : {BUYER_BOTTOM, ITEMS_BOTTOM, SUM_BOTTOM}) c.line(LEFT, y, RIGHT, y, 0.3, GRID);
    c.line(LEFT, HEAD_BOTTOM, RIGHT, HEAD_BOTTOM, 0.2, GRID);

    _party_block(c, TOP, BUYER_BOTTOM, QStringLiteral("购买方"), doc.buyer, QStringLiteral("密码区"));
    paint_cipher_area(c, QRectF(CIPHER_X + SIDE_W + 2, TOP + 1, RIGHT - CIPHER_X - SIDE_W - 3, BUYER_BOTTOM - TOP - 2),
                      seed + 1);

    struct Column {
        QString heading;
        double x, w;
    };
    const Column cols[] = {
        {QStringLiteral("货物或应税劳务、服务名称"), LEFT, 54}, {QStringLiteral("规格型号"), 62, 26},
        {QStringLiteral("单位"), 88, 12},       {QStringLiteral("数　量"), 100, 22},
        {QStringLiteral("单　价"), 122, 26},    {QStringLiteral("金　额"), 148, 32},
        {QStringLiteral("税率"), 180, 14},      {QStringLiteral("税　额"), 194, 38},
    };
    for (const Column& col : cols) {
        if (col.x > LEFT) c.line(col.x, BUYER_BOTTOM, col.x, ITEMS_BOTTOM, 0.2, GRID);
        c.text(QRectF(col.x, BUYER_BOTTOM, col.w, HEAD_BOTTOM - BUYER_BOTTOM), col.heading,
               Qt::AlignCenter, label);
    }
    auto cell = [&](int i, double y) { return QRectF(cols[i].x + 1.2, y, cols[i].w - 2.4, 5); };
    double y = HEAD_BOTTOM + 1.5;
    for (const Item& item : doc.items) {
        c.text(cell(0, y), item.name, left_mid, data);
        if (!item.list_pointer) {
            c.text(cell(1, y), item.model, left_mid, data);
            c.text(cell(2, y), item.unit, Qt::AlignCenter, data);
            c.text(cell(3, y), QString::number(item.qty), right_mid, data);
            c.text(cell(4, y), format_cents(item.unit_price), right_mid, data);
        }
        c.text(cell(5, y), format_cents(item.amount()), right_mid, data);
        c.text(cell(6, y), QStringLiteral("%1%").arg(item.tax_rate_pct), Qt::AlignCenter, data);
        c.text(cell(7, y), format_cents(item.tax()), right_mid, data);
        y += 5.5;
    }
    c.text(cell(0, TOTAL_Y), QStringLiteral("合　　计"), Qt::AlignCenter, label);
    c.text(cell(5, TOTAL_Y), yen(doc.amount_sum()), right_mid, data);
    c.text(cell(7, TOTAL_Y), yen(doc.tax_sum()), right_mid, data);

    c.line(62, ITEMS_BOTTOM, 62, SUM_BOTTOM, 0.2, GRID);
    c.text(QRectF(LEFT, ITEMS_BOTTOM, 54, SUM_BOTTOM - ITEMS_BOTTOM), QStringLiteral("价税合计（大写）"),
           Qt::AlignCenter, label);
    TextStyle circled = data;
    circled.key = false;
    c.text(QRectF(66, ITEMS_BOTTOM, 5, 7), QStringLiteral("ⓧ"), Qt::AlignCenter, circled);
    c.text(QRectF(72, ITEMS_BOTTOM, 80, 7), chinese_capital(doc.total(), QStringLiteral("圆")),
           left_mid, data);
    c.text(QRectF(160, ITEMS_BOTTOM, 16, 7), QStringLiteral("（小写）"), left_mid, label);
    c.text(QRectF(175, ITEMS_BOTTOM, 50, 7), yen(doc.total()), left_mid, data);

    _party_block(c, SUM_BOTTOM, BOTTOM, QStringLiteral("销售方"), doc.seller, QStringLiteral("备注"));

    struct Signature {
        double x;
        QString role, name;
    };
    const Signature signatures[] = {{LEFT + 4, QStringLiteral("收款人："), QStringLiteral("李丽")},
                                    {66, QStringLiteral("复核："), doc.reviewer},
                                    {120, QStringLiteral("开票人："), doc.drawer},
                                    {180, QStringLiteral("销售方：（章）"), QString()}};
    for (const Signature& s : signatures) {
        c.text(QRectF(s.x, 128, 30, 6), s.role, left_mid, label);
        c.text(QRectF(s.x + c.text_width_mm(s.role, label) + 1, 128, 20, 6), s.name, left_mid, data);
    }
}

}  // namespace samples
