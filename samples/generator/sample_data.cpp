/*
 * Builds a set of fixed invoices and receipts and works out the figures printed on them. Each
 * builder fills a Document field by field and hands credit_code the first 17 characters of a tax
 * id, so the check character is computed, not typed. Money stays in integer cents: Item::amount
 * rounds one line, amount_sum and tax_sum add the rounded lines, and total() joins the two.
 * phone_photo_invoice starts from a copy of office_supplies_invoice, so an edit to the parties
 * there reaches both.
 */
#include "sample_data.h"

#include <stdexcept>

namespace samples {

// The weights are the powers of 3 modulo 31, so 27 is followed by 81 % 31 = 19. A character counts
// as its position in CHARSET, which leaves out I, O, S, V and Z; those and lower-case letters
// throw, as does a base that is not 17 long.
QString credit_code(const QString& code) {
    static const QString CHARSET = QStringLiteral("0123456789ABCDEFGHJKLMNPQRTUWXY");
    static const int WEIGHTS[] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};
    if (code.size() != 17) throw std::logic_error("credit code base needs 17 characters");
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const qsizetype v = CHARSET.indexOf(code[i]);
        if (v < 0) throw std::logic_error("character not allowed in a credit code");
        sum += static_cast<int>(v) * WEIGHTS[i];
    }
    // The check character brings the weighted sum up to a multiple of 31: a remainder of 1 gives
    // index 30, Y. The outer modulo is for a remainder of 0, where 31 would index past the end of
    // CHARSET.
    return code + CHARSET[(31 - sum % 31) % 31];
}

namespace {

QString _credit_code(const char* base) { return credit_code(QString::fromLatin1(base)); }

// Zero or a negative n gives 1, so whole quantities pass through the same formula in amount() as
// fractional ones.
Cents _power_of_ten(int n) {
    Cents p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

QString Item::qty_text() const {
    if (qty_decimals <= 0) return QString::number(qty);
    const Cents scale = _power_of_ten(qty_decimals);
    // The remainder is padded to qty_decimals digits, or 1205 with two decimals would print as
    // 12.5 instead of 12.05.
    return QStringLiteral("%1.%2").arg(qty / scale).arg(qty % scale, qty_decimals, 10, QLatin1Char('0'));
}

Cents Item::amount() const {
    const Cents scale = _power_of_ten(qty_decimals);
    // Adding half the scale before the integer division rounds half up for amounts that are not
    // negative: 333 cents times 2.5 (qty 25, scale 10) is 8325 + 5, divided by 10, so 833.
    return (unit_price * qty + scale / 2) / scale;
}

Cents Document::amount_sum() const {
    Cents sum = 0;
    for (const Item& item : items) sum += item.amount();
    return sum;
}

// Rounding per line can differ from taxing the sum: two lines of 50 cents at 13 % give 7 + 7 = 14,
// while 100 cents taxed once give 13.
Cents Document::tax_sum() const {
    Cents sum = 0;
    for (const Item& item : items) sum += item.tax();
    return sum;
}

QString Document::date_iso() const {
    return QStringLiteral("%1-%2-%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString Document::date_cn() const {
    return QStringLiteral("%1年%2月%3日")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

Document office_supplies_invoice() {
    Document d;
    d.number = QStringLiteral("24312000000012345678");
    d.year = 2024, d.month = 5, d.day = 6;
    d.buyer = {QStringLiteral("北京某某科技有限公司"), _credit_code("91110108MA01ABCD2"), {}, {}};
    d.seller = {QStringLiteral("上海某某文化用品有限公司"), _credit_code("91310115MA1K4EFG7"), {},
                {}};
    // The values follow Item's declared order, with unit_price in cents, so reordering its fields
    // breaks these lists. The lines come to 80000 and 20000 cents, the tax to 13000, the total to
    // 1130.00 yuan.
    d.items = {
        {QStringLiteral("*办公用品*打印纸"), QStringLiteral("A4 70g"), QStringLiteral("箱"), 5,
         16000, 13},
        {QStringLiteral("*办公用品*签字笔"), QStringLiteral("0.5mm"), QStringLiteral("盒"), 10,
         2000, 13},
    };
    d.drawer = QStringLiteral("王小明");
    return d;
}

Document phone_photo_invoice() {
    // Its own number: a photo of the office-supplies invoice would be a duplicate in the folder.
    Document d = office_supplies_invoice();
    d.number = QStringLiteral("24312000000023456789");
    d.day = 20;
    // Relies on the copied invoice having at least two items. The new quantities give 48000 +
    // 12000 cents and 7800 tax, so 678.00 yuan.
    d.items[0].qty = 3;
    d.items[1].qty = 6;
    return d;
}

Document it_services_invoice() {
    Document d;
    d.number = QStringLiteral("24442000000087654321");
    d.year = 2024, d.month = 7, d.day = 18;
    d.buyer = {QStringLiteral("深圳某某电子商务有限公司"), _credit_code("91440300MA5F8HJK3"), {},
               {}};
    d.seller = {QStringLiteral("广州某某信息技术有限公司"), _credit_code("91440101MA59LMNP0"), {},
                {}};
    d.items = {
        {QStringLiteral("*信息技术服务*软件开发及运维服务费"), QString(), QStringLiteral("项"), 1,
         3000000, 6},
        {QStringLiteral("*信息技术服务*技术咨询费"), QString(), QStringLiteral("次"), 2, 250000, 6},
    };
    d.drawer = QStringLiteral("陈静");
    return d;
}

Document wholesale_invoice() {
    Document d;
    d.number = QStringLiteral("24322000000055501234");
    d.year = 2024, d.month = 9, d.day = 3;
    d.buyer = {QStringLiteral("南京某某商贸有限公司"), _credit_code("91320105MA1XYWAB2"), {}, {}};
    d.seller = {QStringLiteral("苏州某某五金制品有限公司"), _credit_code("91320506MA7CDEFG1"), {}, {}};
    const QString goods[] = {QStringLiteral("套筒扳手"), QStringLiteral("十字螺丝刀"), QStringLiteral("一字螺丝刀"),
                             QStringLiteral("活动扳手"),   QStringLiteral("尖嘴钳"),     QStringLiteral("钢丝钳"),
                             QStringLiteral("卷尺"),       QStringLiteral("水平仪"),     QStringLiteral("电工胶带"),
                             QStringLiteral("扎带"),       QStringLiteral("膨胀螺栓"),   QStringLiteral("自攻螺钉"),
                             QStringLiteral("合页"),       QStringLiteral("门吸")};
    const QString sizes[] = {QStringLiteral("小号"), QStringLiteral("中号"), QStringLiteral("大号")};
    // Whole-yuan prices, so that each line's 13 % tax is exact and the lines add up to the
    // invoice's one pointer line to the cent.
    for (int i = 0; i < 38; ++i) {
        // The size moves on after each round of 14 goods, so items 0 and 14 share a name but not a
        // size. 14 goods in 3 sizes allow 42 distinct names, enough for the 38 lines.
        const QString name = QStringLiteral("*金属制品*") + goods[i % 14] + sizes[(i / 14) % 3];
        d.items.append({name, QString(), QStringLiteral("个"), 10 + (i * 7) % 40, (12 + (i * 13) % 90) * 100, 13});
    }
    d.drawer = QStringLiteral("刘洋");
    return d;
}

Document with_list_pointer(const Document& doc) {
    Document d = doc;
    // One unit priced at the whole sum makes amount() return that sum. The first item's rate
    // stands for all of them and the tax is rounded once, so it matches the list only when the
    // goods share one rate and their line taxes need no rounding. front() needs at least one item.
    Item pointer{QStringLiteral("（详见销货清单）"), QString(), QString(), 1, doc.amount_sum(),
                 doc.items.front().tax_rate_pct};
    pointer.list_pointer = true;
    d.items = {pointer};
    return d;
}

Document old_vat_invoice() {
    Document d;
    d.number = QStringLiteral("12345678");
    d.code = QStringLiteral("011002300111");
    d.check_code = QStringLiteral("61847 20395 88164 52037");
    d.year = 2023, d.month = 11, d.day = 20;
    d.buyer = {QStringLiteral("北京某某贸易有限公司"), _credit_code("91110105MA00QRPT5"),
               QStringLiteral("北京市朝阳区某某路88号 010-65123456"),
               QStringLiteral("中国工商银行北京某某支行 0200001234567890123")};
    d.seller = {QStringLiteral("上海某某办公设备有限公司"), _credit_code("91310104MA1FUNWX8"),
                QStringLiteral("上海市徐汇区某某路1288号 021-64876543"),
                QStringLiteral("招商银行上海某某支行 121900123410601")};
    d.items = {
        {QStringLiteral("*纸制品*复印纸"), QStringLiteral("A4 80g"), QStringLiteral("箱"), 10,
         10000, 13},
        {QStringLiteral("*计算机外部设备*硒鼓"), QStringLiteral("HP-88A"), QStringLiteral("个"), 5,
         20000, 13},
    };
    d.drawer = QStringLiteral("王芳");
    d.reviewer = QStringLiteral("张伟");
    return d;
}

Document medical_receipt() {
    Document d;
    d.number = QStringLiteral("0012345678");
    d.code = QStringLiteral("33010124");
    d.check_code = QStringLiteral("a3f9c2");
    d.year = 2024, d.month = 3, d.day = 15;
    d.buyer = {QStringLiteral("张三"), {}, {}, {}};
    d.seller = {QStringLiteral("某某市第一人民医院"), _credit_code("12330100470000123"), {}, {}};
    // A rate of -1 makes tax() return 0, so the total is the plain sum: 12850 + 15000 + 2 × 4000 =
    // 35850 cents.
    d.items = {
        {QStringLiteral("西药费"), QString(), QStringLiteral("项"), 1, 12850, -1},
        {QStringLiteral("检查费"), QString(), QStringLiteral("次"), 1, 15000, -1},
        {QStringLiteral("治疗费"), QString(), QStringLiteral("次"), 2, 4000, -1},
    };
    d.drawer = QStringLiteral("李娜");
    d.reviewer = QStringLiteral("周敏");
    return d;
}

Document non_tax_receipt() {
    Document d;
    d.number = QStringLiteral("0004567890");
    d.code = QStringLiteral("31060124");
    d.check_code = QStringLiteral("7bd41e");
    d.year = 2024, d.month = 4, d.day = 22;
    d.buyer = {QStringLiteral("上海某某物业管理有限公司"), _credit_code("91310112MA1GYEAB6"), {},
               {}};
    d.seller = {QStringLiteral("上海市某某区不动产登记中心"), _credit_code("12310112MB2C34567"), {},
                {}};
    d.items = {
        {QStringLiteral("不动产登记费"), QString(), QStringLiteral("件"), 1, 55000, -1},
        {QStringLiteral("证书工本费"), QString(), QStringLiteral("本"), 2, 1000, -1},
    };
    d.drawer = QStringLiteral("赵敏");
    d.reviewer = QStringLiteral("王强");
    return d;
}

}  // namespace samples
