/*
 * Makes up whole invoices and receipts from word lists and number ranges. varied_document picks
 * the kind of page; _invoice and _receipt then draw the date, parties, numbers and one to eight
 * lines, using _party, _company, _tax_id and _item for the pieces. Every draw comes from the
 * caller's one Dice, and some are made only on certain branches, so changing a list, a range or
 * the order of draws changes the pages that existing seeds give. Totals are not stored: they
 * follow from the items.
 */
#include "varied_document.h"

namespace samples {

namespace {

const QStringList CITIES = {
    QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"), QStringLiteral("深圳"),
    QStringLiteral("杭州"), QStringLiteral("南京"), QStringLiteral("成都"), QStringLiteral("武汉"),
    QStringLiteral("西安"), QStringLiteral("苏州"), QStringLiteral("天津"), QStringLiteral("重庆"),
    QStringLiteral("长沙"), QStringLiteral("郑州"), QStringLiteral("青岛"), QStringLiteral("厦门"),
    QStringLiteral("合肥"), QStringLiteral("济南"), QStringLiteral("昆明"), QStringLiteral("乌鲁木齐")};
const QStringList TRADE_NAMES = {
    QStringLiteral("华信"), QStringLiteral("恒达"), QStringLiteral("瑞丰"), QStringLiteral("中科"),
    QStringLiteral("金桥"), QStringLiteral("新元"), QStringLiteral("博远"), QStringLiteral("天成"),
    QStringLiteral("宏图"), QStringLiteral("嘉和"), QStringLiteral("永泰"), QStringLiteral("德润"),
    QStringLiteral("远航"), QStringLiteral("汇通"), QStringLiteral("鼎盛"), QStringLiteral("明辉"),
    QStringLiteral("安信"), QStringLiteral("启明星"), QStringLiteral("佳禾"), QStringLiteral("联创"),
    QStringLiteral("云帆"), QStringLiteral("九州通达"), QStringLiteral("长风"), QStringLiteral("青禾")};
const QStringList TRADES = {
    QStringLiteral("科技"), QStringLiteral("信息技术"), QStringLiteral("电子商务"), QStringLiteral("贸易"),
    QStringLiteral("文化用品"), QStringLiteral("办公设备"), QStringLiteral("建筑工程"), QStringLiteral("餐饮管理"),
    QStringLiteral("物业管理"), QStringLiteral("医疗器械"), QStringLiteral("五金制品"), QStringLiteral("供应链管理"),
    QStringLiteral("网络科技"), QStringLiteral("环保科技"), QStringLiteral("食品"), QStringLiteral("物流"),
    QStringLiteral("新能源汽车销售服务"), QStringLiteral("企业管理咨询")};
const QStringList FORMS = {QStringLiteral("有限公司"), QStringLiteral("有限责任公司"), QStringLiteral("股份有限公司"),
                           QStringLiteral("（集团）有限公司")};
const QStringList PEOPLE = {
    QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"), QStringLiteral("刘洋"),
    QStringLiteral("陈静"), QStringLiteral("杨帆"), QStringLiteral("赵敏"), QStringLiteral("黄磊"),
    QStringLiteral("周晓梅"), QStringLiteral("吴建国"), QStringLiteral("欧阳明"), QStringLiteral("孙丽华"),
    QStringLiteral("马超"), QStringLiteral("朱文"), QStringLiteral("胡海燕"), QStringLiteral("郭子轩")};

// Name, unit and model are picked independently, so every unit and model in an entry must suit
// every name in it. Each list needs at least one element for pick; goods without a model therefore
// hold one empty string, not an empty list.
struct Goods {
    QString category;
    QStringList names, units, models;
    int rate;  ///< the general taxpayer's rate for these goods
};

const QVector<Goods>& _goods() {
    static const QVector<Goods> GOODS = {
        {QStringLiteral("办公用品"), {QStringLiteral("打印纸"), QStringLiteral("签字笔"), QStringLiteral("文件夹"), QStringLiteral("订书机")},
         {QStringLiteral("箱"), QStringLiteral("盒"), QStringLiteral("个")}, {QStringLiteral("A4 70g"), QStringLiteral("0.5mm"), QString()}, 13},
        {QStringLiteral("计算机外部设备"), {QStringLiteral("硒鼓"), QStringLiteral("无线键盘鼠标套装"), QStringLiteral("显示器")},
         {QStringLiteral("个"), QStringLiteral("套"), QStringLiteral("台")}, {QStringLiteral("HP-88A"), QStringLiteral("27英寸"), QStringLiteral("K580")}, 13},
        {QStringLiteral("信息技术服务"), {QStringLiteral("软件开发服务"), QStringLiteral("技术服务费"), QStringLiteral("云服务器租赁"),
                                          QStringLiteral("软件开发及系统集成运维服务费")},
         {QStringLiteral("项"), QStringLiteral("月"), QStringLiteral("次")}, {QString()}, 6},
        {QStringLiteral("餐饮服务"), {QStringLiteral("餐费"), QStringLiteral("工作餐")}, {QStringLiteral("次"), QString()}, {QString()}, 6},
        {QStringLiteral("住宿服务"), {QStringLiteral("住宿费")}, {QStringLiteral("天"), QStringLiteral("间夜")}, {QStringLiteral("标准间"), QString()}, 6},
        {QStringLiteral("运输服务"), {QStringLiteral("国内货物运输服务"), QStringLiteral("道路货物运输代理服务")},
         {QStringLiteral("吨"), QStringLiteral("次"), QStringLiteral("车")}, {QString()}, 9},
        {QStringLiteral("电子计算机"), {QStringLiteral("笔记本电脑"), QStringLiteral("台式计算机")}, {QStringLiteral("台")},
         {QStringLiteral("X1-Carbon"), QStringLiteral("i7/16G/512G"), QStringLiteral("ThinkCentre M90")}, 13},
        {QStringLiteral("建筑服务"), {QStringLiteral("工程服务"), QStringLiteral("装饰装修工程")}, {QStringLiteral("项"), QStringLiteral("平方米")},
         {QString()}, 9},
        {QStringLiteral("金属制品"), {QStringLiteral("不锈钢管"), QStringLiteral("膨胀螺栓"), QStringLiteral("角钢")},
         {QStringLiteral("米"), QStringLiteral("千克"), QStringLiteral("个")}, {QStringLiteral("Φ25×2"), QStringLiteral("M8×30"), QStringLiteral("DN50")}, 13},
        {QStringLiteral("日用杂品"), {QStringLiteral("清洁用品"), QStringLiteral("一次性纸杯")}, {QStringLiteral("箱"), QStringLiteral("包")},
         {QStringLiteral("500ml"), QString()}, 13},
        {QStringLiteral("农产品"), {QStringLiteral("大米"), QStringLiteral("新鲜蔬菜")}, {QStringLiteral("千克"), QStringLiteral("袋")},
         {QStringLiteral("25kg"), QString()}, 9},
    };
    return GOODS;
}

// Kept as text because leading zeros count: the result is always n characters long.
QString _digits(Dice& dice, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar('0' + dice.between(0, 9));
    return s;
}

// 17 characters the check character is computed over: the registering authority and kind
// ("91" a company, "12" a public institution), a six-digit region, nine of the code's own.
QString _tax_id(Dice& dice, const QString& head) {
    static const QString CHARSET = QStringLiteral("0123456789ABCDEFGHJKLMNPQRTUWXY");
    // The range keeps the region at six digits, so head and region make 8 characters and the loop
    // adds nine. Half the time a character is drawn from the first 10 places of CHARSET, the
    // digits, otherwise from all 31, which makes digits more frequent than letters.
    QString base = head + QStringLiteral("%1").arg(dice.between(110000, 659999));
    while (base.size() < 17) base += CHARSET[dice.between(0, dice.chance(0.5) ? 9 : 30)];
    // credit_code throws unless the base is 17 characters from its own set, so head must be short
    // and drawn from that set too.
    return credit_code(base);
}

QString _company(Dice& dice) {
    QString name = dice.pick(CITIES);
    if (dice.chance(0.3)) name += QStringLiteral("市");
    name += dice.pick(TRADE_NAMES);
    // A second trade name lengthens some company names; it is picked from the same list and can
    // repeat the first.
    if (dice.chance(0.3)) name += dice.pick(TRADE_NAMES);
    return name + dice.pick(TRADES) + dice.pick(FORMS);
}

Party _party(Dice& dice, bool with_contacts) {
    Party p{_company(dice), _tax_id(dice, QStringLiteral("91")), {}, {}};
    if (with_contacts) {
        // The city is picked afresh and need not match the one in the company's name. The phone
        // number has an area code of 0 and two or three digits, then eight digits.
        p.address_phone = dice.pick(CITIES) + QStringLiteral("市某某区某某路%1号 0%2-%3")
                                                  .arg(dice.between(1, 1999))
                                                  .arg(dice.between(10, 999))
                                                  .arg(_digits(dice, 8));
        static const QStringList BANKS = {QStringLiteral("中国工商银行"), QStringLiteral("中国建设银行"),
                                          QStringLiteral("招商银行"), QStringLiteral("中国银行"), QStringLiteral("交通银行")};
        p.bank_account = dice.pick(BANKS) + dice.pick(CITIES) + QStringLiteral("某某支行 ") + _digits(dice, dice.between(12, 19));
    }
    return p;
}

// Prices of a few yuan to tens of thousands, quantities whole or with decimals, so that both
// small lines and amounts past 10,000 with their thousands commas appear.
Item _item(Dice& dice, const Goods& g, int rate) {
    // Only the fields set below differ from Item's defaults, so list_pointer stays false and the
    // line prints as ordinary goods.
    Item item;
    item.name = QStringLiteral("*%1*%2").arg(g.category, dice.pick(g.names));
    item.model = dice.pick(g.models);
    item.unit = dice.pick(g.units);
    item.tax_rate_pct = rate;
    // Picks one of four price bands with equal odds, so prices above 10,000 yuan turn up as often
    // as those under 100; one draw over the whole range would hardly give small ones.
    const int magnitude = dice.between(0, 3);
    // All four prices are drawn and one is used, so the number of draws does not depend on the
    // band.
    const int price_yuan[] = {dice.between(1, 99), dice.between(100, 999), dice.between(1000, 9999), dice.between(10000, 60000)};
    // Yuan become cents, and about half the prices get odd cents: 250 yuan with a draw of 37 is
    // 25037.
    item.unit_price = static_cast<Cents>(price_yuan[magnitude]) * 100 + (dice.chance(0.5) ? dice.between(0, 99) : 0);
    item.qty_decimals = dice.chance(0.25) ? dice.between(1, 2) : 0;
    // Goods from 1000 yuan up come in at most five whole units, cheaper ones in up to 300, which
    // keeps the line amounts within bounds.
    const int whole = magnitude >= 2 ? dice.between(1, 5) : dice.between(1, 300);
    item.qty = whole;
    // Appends the decimals to the whole number, the last one never 0, so that the printed quantity
    // has no trailing zero: 12 with draws 0 and 5 becomes 120, then 1205, and prints as 12.05.
    for (int d = 0; d < item.qty_decimals; ++d) item.qty = item.qty * 10 + dice.between(d == item.qty_decimals - 1 ? 1 : 0, 9);
    return item;
}

void _date(Dice& dice, Document& d) {
    d.year = dice.between(2022, 2026);
    d.month = dice.between(1, 12);
    // Stopping at 28 gives a date that exists in every month, February included.
    d.day = dice.between(1, 28);
}

Document _invoice(Dice& dice, bool paper) {
    Document d;
    // The date comes first because the number of an electronic invoice begins with its year.
    _date(dice, d);
    d.buyer = _party(dice, paper);
    d.seller = _party(dice, paper);
    if (paper) {
        // A paper invoice has a 12-digit code, an 8-digit number and a check code of four groups
        // of five; an electronic one leaves code and check_code empty and its parties without
        // address or bank.
        d.code = QStringLiteral("0") + _digits(dice, 11);
        d.number = _digits(dice, 8);
        d.check_code = QStringLiteral("%1 %2 %3 %4").arg(_digits(dice, 5), _digits(dice, 5), _digits(dice, 5), _digits(dice, 5));
    } else {
        // Two digits of the year and 18 drawn ones make 20: 2024 gives a number starting with 24.
        d.number = QStringLiteral("%1").arg(d.year % 100, 2, 10, QLatin1Char('0')) + _digits(dice, 18);
    }
    // A small taxpayer bills at 1 % or 3 % throughout; others by the goods, now and then tax-free.
    static const int SMALL_RATES[] = {1, 3};
    // 0 means that no single rate applies and the goods decide. About one invoice in five gets a
    // rate here, which then holds for all its lines.
    const int small_rate = dice.chance(0.2) ? SMALL_RATES[dice.between(0, 1)] : 0;
    const int lines = dice.between(1, 8);
    for (int i = 0; i < lines; ++i) {
        const Goods& g = _goods()[dice.between(0, static_cast<int>(_goods().size()) - 1)];
        // The tax-free draw happens only when small_rate is 0. Its rate of 0 gives no tax, like
        // the -1 of receipts, but stays distinct from it, as a negative rate marks a fee item.
        const int rate = small_rate ? small_rate : dice.chance(0.06) ? 0 : g.rate;
        d.items.append(_item(dice, g, rate));
    }
    d.drawer = dice.pick(PEOPLE);
    d.reviewer = dice.pick(PEOPLE);
    return d;
}

Document _receipt(Dice& dice, bool medical) {
    Document d;
    _date(dice, d);
    d.code = _digits(dice, 8);
    d.number = QStringLiteral("00") + _digits(dice, 8);
    // Starting at 0x100000 keeps the check code at six hexadecimal digits; a smaller number would
    // print shorter.
    d.check_code = QString::number(dice.between(0x100000, 0xffffff), 16);
    // On a medical receipt the payer is always a person, who has no tax id. On others that holds
    // in about three cases of ten, and the rest name a company.
    if (medical || dice.chance(0.3)) {
        d.buyer = {dice.pick(PEOPLE), {}, {}, {}};
    } else {
        d.buyer = _party(dice, false);
    }
    static const QStringList HOSPITALS = {QStringLiteral("第一人民医院"), QStringLiteral("中心医院"), QStringLiteral("中医院"),
                                          QStringLiteral("妇幼保健院"), QStringLiteral("第二人民医院"), QStringLiteral("口腔医院")};
    static const QStringList OFFICES = {QStringLiteral("不动产登记中心"), QStringLiteral("人事考试中心"), QStringLiteral("公证处"),
                                        QStringLiteral("市场监督管理局"), QStringLiteral("车辆管理所")};
    const QString city = dice.pick(CITIES) + QStringLiteral("市");
    // The flag that chooses hospital or office here also chooses the fee list below, so the items
    // fit the unit that receives the money.
    d.seller = {city + dice.pick(medical ? HOSPITALS : OFFICES), _tax_id(dice, QStringLiteral("12")), {}, {}};
    static const QStringList MEDICAL_ITEMS = {QStringLiteral("西药费"), QStringLiteral("中成药费"), QStringLiteral("检查费"),
                                              QStringLiteral("化验费"), QStringLiteral("治疗费"), QStringLiteral("挂号费"),
                                              QStringLiteral("诊察费"), QStringLiteral("卫生材料费"), QStringLiteral("床位费"),
                                              QStringLiteral("手术费"), QStringLiteral("中草药费")};
    static const QStringList FEE_ITEMS = {QStringLiteral("不动产登记费"), QStringLiteral("证书工本费"), QStringLiteral("考试费"),
                                          QStringLiteral("公证服务费"), QStringLiteral("机动车号牌工本费"), QStringLiteral("行政事业性收费")};
    static const QStringList UNITS = {QStringLiteral("项"), QStringLiteral("次"), QStringLiteral("件"), QStringLiteral("本")};
    const int lines = dice.between(1, 8);
    for (int i = 0; i < lines; ++i) {
        Item item;
        item.name = dice.pick(medical ? MEDICAL_ITEMS : FEE_ITEMS);
        item.unit = dice.pick(UNITS);
        // The upper limit is drawn first: 3 in seven cases of ten, otherwise 30. The price below
        // works the same way with 999 and 20000 yuan, so large figures are present but rare.
        item.qty = dice.between(1, dice.chance(0.7) ? 3 : 30);
        item.unit_price = static_cast<Cents>(dice.between(1, dice.chance(0.8) ? 999 : 20000)) * 100 + dice.between(0, 99);
        // Negative means a fee without tax, so tax() gives 0 and the receipt's total is the sum of
        // its amounts.
        item.tax_rate_pct = -1;
        d.items.append(item);
    }
    d.drawer = dice.pick(PEOPLE);
    d.reviewer = dice.pick(PEOPLE);
    return d;
}

}  // namespace

// The bool beside the document tells whether it is a medical receipt; invoices pass false.
VariedDocument varied_document(PageKind kind, Dice& dice) {
    switch (kind) {
        case PageKind::e_invoice: return {_invoice(dice, false), false};
        case PageKind::paper_vat: return {_invoice(dice, true), false};
        case PageKind::receipt: {
            // Kept in a variable because the one draw must both shape the receipt and be reported
            // with it; two draws could disagree.
            const bool medical = dice.chance(0.5);
            return {_receipt(dice, medical), medical};
        }
    }
    // Reached when kind matches no case above; the caller then gets an empty document and no draw
    // is made.
    return {};
}

}  // namespace samples
