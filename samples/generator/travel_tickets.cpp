/*
 * Makes up rail and air tickets from a seed and paints them as forms. rail_ticket and
 * air_itinerary each start a Dice, let _issue fill the invoice number, dates, buyer and passenger,
 * then add the journey, and last call _journey_line, which turns the finished journey into the
 * document's one item. The painters only read the ticket: the trip comes from its Journey, the
 * invoice number, issue date and buyer from its Document. A draw added or moved shifts the draws
 * after it, so existing seeds then give other tickets.
 */
#include "travel_tickets.h"

#include <array>
#include <random>

namespace samples {

namespace {

const QColor RAIL_BLUE(40, 70, 140);
const QColor AIR_GREY(90, 90, 90);

struct Station {
    const char* name;
    const char* pinyin;
};
// The array size is spelled out and draws go by size(): a list shorter than the size still
// compiles and leaves null names that a draw could pick. The same holds for the tables below.
constexpr std::array<Station, 16> STATIONS{{
    {"北京南", "Beijingnan"},     {"上海虹桥", "Shanghaihongqiao"}, {"南京南", "Nanjingnan"},
    {"杭州东", "Hangzhoudong"},   {"广州南", "Guangzhounan"},       {"深圳北", "Shenzhenbei"},
    {"武汉", "Wuhan"},            {"长沙南", "Changshanan"},        {"郑州东", "Zhengzhoudong"},
    {"西安北", "Xi'anbei"},       {"成都东", "Chengdudong"},        {"天津西", "Tianjinxi"},
    {"济南西", "Jinanxi"},        {"合肥南", "Hefeinan"},           {"苏州", "Suzhou"},
    {"重庆北", "Chongqingbei"},
}};

struct Airport {
    const char* name;
    const char* code;
};
constexpr std::array<Airport, 12> AIRPORTS{{
    {"北京首都", "PEK"}, {"北京大兴", "PKX"}, {"上海虹桥", "SHA"}, {"上海浦东", "PVG"},
    {"广州白云", "CAN"}, {"深圳宝安", "SZX"}, {"成都天府", "TFU"}, {"杭州萧山", "HGH"},
    {"西安咸阳", "XIY"}, {"重庆江北", "CKG"}, {"昆明长水", "KMG"}, {"厦门高崎", "XMN"},
}};

struct Carrier {
    const char* name;
    const char* code;
};
constexpr std::array<Carrier, 8> CARRIERS{{
    {"中国国际航空", "CA"}, {"东方航空", "MU"}, {"南方航空", "CZ"}, {"海南航空", "HU"},
    {"四川航空", "3U"},     {"厦门航空", "MF"}, {"深圳航空", "ZH"}, {"春秋航空", "9C"},
}};

constexpr std::array<const char*, 12> PASSENGERS{
    {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴婷", "欧阳明", "孙晓雨"}};
// Runs parallel to REGIONS: _issue uses one index for both, so the third buyer gets the third
// region code. Add or reorder entries in both tables together.
constexpr std::array<const char*, 6> BUYERS{{"北京某某科技有限公司", "上海某某咨询有限公司",
                                               "广州某某贸易有限公司", "深圳某某电子有限公司",
                                               "杭州某某网络技术有限公司", "成都某某工程设计有限公司"}};
constexpr std::array<const char*, 6> REGIONS{{"110108", "310115", "440106", "440305", "330106", "510107"}};

// Seeded choices: mt19937 gives the same numbers everywhere, and only its raw outputs are used.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'0' + below(10));
        return s;
    }

private:
    std::mt19937 engine_;
};

// Fills what both forms share and must run first in either builder. The base for credit_code is 2
// + 6 + 9 = 17 characters, the length it insists on; a region code that is not six digits long
// would make it throw.
void _issue(Dice& dice, TravelTicket& t) {
    Journey& j = t.journey;
    j.year = 2026, j.month = 1 + dice.below(12), j.day = 1 + dice.below(20);
    Document& d = t.doc;
    d.number = QStringLiteral("26") + dice.digits(18);
    // The invoice is issued 0 to 7 days after the journey. With the travel day at most 20 the
    // result is at most 27, so the date exists in every month and needs no carry.
    d.year = j.year, d.month = j.month, d.day = j.day + dice.below(8);
    const int b = dice.below(static_cast<int>(BUYERS.size()));
    static const QString CODE_CHARS = QStringLiteral("0123456789ABCDEFGHJKLMNPQRTUWXY");
    QString base = QStringLiteral("91") + QString::fromLatin1(REGIONS[b]);
    for (int i = 0; i < 9; ++i) base += CODE_CHARS[dice.below(static_cast<int>(CODE_CHARS.size()))];
    d.buyer = {QString::fromUtf8(BUYERS[b]), credit_code(base), {}, {}};
    j.passenger = QString::fromUtf8(PASSENGERS[dice.below(static_cast<int>(PASSENGERS.size()))]);
}

// Reads from, to, service, date, time, seat, seat_class and fare, so these must be set before the
// call. It replaces the items, leaving one line with the default quantity 1, whose amount is the
// fare itself.
void _journey_line(TravelTicket& t, int tax_rate_pct) {
    Item line;
    line.name = t.journey.line_name();
    line.unit_price = t.journey.fare;
    line.tax_rate_pct = tax_rate_pct;
    t.doc.items = {line};
}

TextStyle _style(double size_mm, const QColor& color = Qt::black, const QString& family = SERIF_FAMILY) {
    TextStyle s;
    s.size_mm = size_mm;
    s.color = color;
    s.family = family;
    return s;
}

constexpr int LEFT_MID = Qt::AlignLeft | Qt::AlignVCenter;

// "标签：" in the form's colour and its value beside it.
void _field(Canvas& c, double x, double y, const QString& label, const QString& value, const QColor& color) {
    const TextStyle l = _style(2.9, color);
    const TextStyle v = _style(2.9);
    c.text(QRectF(x, y, 60, 5), label, LEFT_MID, l);
    // The value starts where the measured label ends: a label 20 mm wide at x = 12 puts its value
    // at 32.5. Label and value therefore need no column of their own, but a longer label pushes
    // the value to the right.
    c.text(QRectF(x + c.text_width_mm(label, l) + 0.5, y, 90, 5), value, LEFT_MID, v);
}

}  // namespace

QString Journey::date_iso() const {
    return QStringLiteral("%1-%2-%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// An empty seat is what marks an air journey here, so a rail ticket must have its seat before its
// line is named, or the class would be missing from the name.
QString Journey::line_name() const {
    QString name = from + QStringLiteral("—") + to + u' ' + service + u' ' + date_iso() + u' ' + time;
    if (seat.isEmpty()) return name;  // the air form's 座位等级 is a fare letter, not a class
    return name + u' ' + seat_class;
}

TravelTicket rail_ticket(unsigned seed) {
    Dice dice(seed * 2);  // the two forms of one seed are two journeys
    TravelTicket t;
    _issue(dice, t);
    Journey& j = t.journey;
    const int from = dice.below(static_cast<int>(STATIONS.size()));
    // The offset from the first station is 1 to 15 in a ring of 16, so it cannot come back to that
    // station: from 14 with a draw of 3 gives 18 % 16 = 2.
    const int to = (from + 1 + dice.below(static_cast<int>(STATIONS.size()) - 1)) % static_cast<int>(STATIONS.size());
    j.from = QString::fromUtf8(STATIONS[from].name), j.from_note = QString::fromLatin1(STATIONS[from].pinyin);
    j.to = QString::fromUtf8(STATIONS[to].name), j.to_note = QString::fromLatin1(STATIONS[to].pinyin);
    // Repeated letters weight the draw: G comes up in 3 of 9 cases, D in 2, each other letter in
    // 1. The 9 is the length of the string and must change with it.
    const char kind = "GGGDDCKTZ"[dice.below(9)];
    const bool fast = kind == 'G' || kind == 'D' || kind == 'C';
    j.service = QChar(kind) + QString::number(1 + dice.below(fast ? 9999 : 999));
    j.time = QStringLiteral("%1:%2").arg(6 + dice.below(16), 2, 10, QLatin1Char('0')).arg(dice.below(12) * 5, 2, 10, QLatin1Char('0'));
    static const std::array<const char*, 3> FAST_CLASSES{{"二等座", "一等座", "商务座"}};
    static const std::array<const char*, 3> SLOW_CLASSES{{"硬座", "硬卧", "软卧"}};
    // The kind of train decides which classes are possible, and the class then decides the form of
    // the seat number, so the draws depend on each other in this order.
    j.seat_class = QString::fromUtf8((fast ? FAST_CLASSES : SLOW_CLASSES)[dice.below(3)]);
    const bool berth = j.seat_class.endsWith(u'卧');
    // A berth gets a plain three-digit number, as in 05车012号; a seat gets a two-digit row and a
    // letter from A to F, as in 05车12A号.
    j.seat = QStringLiteral("%1车").arg(1 + dice.below(16), 2, 10, QLatin1Char('0')) +
             (berth ? QStringLiteral("%1号").arg(1 + dice.below(66), 3, 10, QLatin1Char('0'))
                    : QStringLiteral("%1%2号").arg(1 + dice.below(20), 2, 10, QLatin1Char('0')).arg(QChar(u'A' + dice.below(6))));
    // Adds up to 18 characters: 4 digits, 10 asterisks, 3 digits and a last place that is X in one
    // case of 11. The last digit is drawn only when it is not X.
    j.passenger_id = dice.digits(4) + QStringLiteral("**********") + dice.digits(3) + (dice.below(11) == 10 ? QStringLiteral("X") : dice.digits(1));
    j.ticket_no = dice.digits(5) + dice.digits(16);
    // Steps of 5 yuan from 10.00 to 1205.00: a draw of 0 gives 2 × 500 = 1000 cents, 239 gives
    // 120500.
    j.fare = (2 + dice.below(240)) * 500;
    _journey_line(t, -1);
    return t;
}

TravelTicket air_itinerary(unsigned seed) {
    // Odd engine seeds belong to this form and even ones to rail_ticket: seed 7 starts the engine
    // with 15 here and 14 there.
    Dice dice(seed * 2 + 1);
    TravelTicket t;
    _issue(dice, t);
    Journey& j = t.journey;
    const int n = static_cast<int>(AIRPORTS.size());
    // The first two characters of a name are its city. From PEK, a first try at PKX shares 北京 and
    // moves on to SHA. The search also steps over the departure airport itself, and it ends
    // because the table holds more than one city.
    const int from = dice.below(n);
    // Not from one city to the same city's other airport.
    int to = (from + 1 + dice.below(n - 1)) % n;
    while (QString::fromUtf8(AIRPORTS[to].name).left(2) == QString::fromUtf8(AIRPORTS[from].name).left(2)) to = (to + 1) % n;
    j.from = QString::fromUtf8(AIRPORTS[from].name), j.from_note = QString::fromLatin1(AIRPORTS[from].code);
    j.to = QString::fromUtf8(AIRPORTS[to].name), j.to_note = QString::fromLatin1(AIRPORTS[to].code);
    const Carrier& carrier = CARRIERS[dice.below(static_cast<int>(CARRIERS.size()))];
    j.carrier = QString::fromUtf8(carrier.name);
    j.service = QString::fromLatin1(carrier.code) + QString::number(1000 + dice.below(9000));
    j.time = QStringLiteral("%1:%2").arg(6 + dice.below(17), 2, 10, QLatin1Char('0')).arg(dice.below(12) * 5, 2, 10, QLatin1Char('0'));
    j.seat_class = QChar("YBMHKLFC"[dice.below(8)]);
    // 1 + 5 + 2 + 2 + 4 + 4 = 18 digits with a birth date in the middle; days stop at 28 so that
    // the date exists in every month. The last four digits are plain draws, with no check digit
    // computed.
    j.passenger_id = QStringLiteral("3") + dice.digits(5) + QStringLiteral("19") + dice.digits(2) +
                     QStringLiteral("%1%2").arg(1 + dice.below(12), 2, 10, QLatin1Char('0')).arg(1 + dice.below(28), 2, 10, QLatin1Char('0')) +
                     dice.digits(4);
    j.ticket_no = QStringLiteral("781") + dice.digits(10);
    // Whole tens of yuan from 400 to 2500, so the 9 % tax comes out in whole cents: 100000 gives
    // 9000.
    j.fare = (40 + dice.below(211)) * 1000;
    j.fuel = dice.below(5) * 2000;
    j.fund = 5000;
    j.rate_pct = 9;
    _journey_line(t, j.rate_pct);
    // These charges bear no tax, so they stay out of the item and enter only through total(): a
    // fare of 100000 with 9000 tax, 4000 fuel and 5000 fund makes 118000 cents.
    t.doc.extra_charges = j.fuel + j.fund;
    return t;
}

void paint_rail_ticket(Canvas& c, const TravelTicket& t) {
    const Journey& j = t.journey;
    const Document& d = t.doc;
    c.frame(QRectF(5, 4, RAIL_WIDTH_MM - 10, RAIL_HEIGHT_MM - 8), 0.4, RAIL_BLUE);
    TextStyle title = _style(6, RAIL_BLUE);
    title.bold = true;
    c.text(QRectF(20, 7, RAIL_WIDTH_MM - 40, 10), RAIL_TITLE, Qt::AlignCenter, title);
    _field(c, 12, 19, QStringLiteral("发票号码："), d.number, RAIL_BLUE);
    _field(c, 120, 19, QStringLiteral("开票日期："), d.date_cn(), RAIL_BLUE);

    const TextStyle station = _style(7);
    const TextStyle pinyin = _style(3.2, Qt::black, SANS_FAMILY);
    // The three blocks of this band span x 10 to 75, 75 to 115 and 115 to 180, which is
    // symmetrical on the 190 mm page; moving one means moving its neighbours.
    c.text(QRectF(10, 29, 65, 10), j.from + QStringLiteral("站"), Qt::AlignCenter, station);
    c.text(QRectF(10, 39, 65, 5), j.from_note, Qt::AlignCenter, pinyin);
    TextStyle train = _style(6, Qt::black, SANS_FAMILY);
    train.bold = true;
    c.text(QRectF(75, 28, 40, 10), j.service, Qt::AlignCenter, train);
    c.line(80, 40, 110, 40, 0.4, Qt::black);
    // A single short stroke down to the line's end at (110, 40) makes the arrow head.
    c.line(106, 38.5, 110, 40, 0.4, Qt::black);
    c.text(QRectF(115, 29, 65, 10), j.to + QStringLiteral("站"), Qt::AlignCenter, station);
    c.text(QRectF(115, 39, 65, 5), j.to_note, Qt::AlignCenter, pinyin);

    const TextStyle data = _style(3.6);
    // Built from the journey, because the document's date is the issue date and can be up to a
    // week later.
    const QString travel_date = QStringLiteral("%1年%2月%3日").arg(j.year).arg(j.month, 2, 10, QLatin1Char('0')).arg(j.day, 2, 10, QLatin1Char('0'));
    c.text(QRectF(14, 49, 70, 6), travel_date + u' ' + j.time + QStringLiteral("开"), LEFT_MID, data);
    c.text(QRectF(92, 49, 40, 6), j.seat, LEFT_MID, data);
    c.text(QRectF(140, 49, 40, 6), j.seat_class, LEFT_MID, data);
    _field(c, 14, 57, QStringLiteral("票价："), yen(j.fare), RAIL_BLUE);
    c.text(QRectF(14, 64, 90, 6), j.passenger_id + u' ' + j.passenger, LEFT_MID, data);
    _field(c, 14, 72, QStringLiteral("电子客票号："), j.ticket_no, RAIL_BLUE);
    _field(c, 14, 84, QStringLiteral("购买方名称："), d.buyer.name, RAIL_BLUE);
    _field(c, 14, 91, QStringLiteral("统一社会信用代码："), d.buyer.tax_id, RAIL_BLUE);
    // Six digits fit an unsigned int. The full 20 digits would not, and toUInt would then return 0
    // for every ticket.
    c.qr_like(QRectF(150, 70, 24, 24), d.number.right(6).toUInt());
}

void paint_air_itinerary(Canvas& c, const TravelTicket& t) {
    const Journey& j = t.journey;
    const Document& d = t.doc;
    TextStyle title = _style(6, AIR_GREY);
    title.bold = true;
    c.text(QRectF(30, 5, AIR_WIDTH_MM - 60, 10), AIR_TITLE, Qt::AlignCenter, title);
    _field(c, 168, 16, QStringLiteral("发票号码："), d.number, AIR_GREY);
    _field(c, 168, 22, QStringLiteral("开票日期："), d.date_cn(), AIR_GREY);
    _field(c, 8, 30, QStringLiteral("旅客姓名："), j.passenger, AIR_GREY);
    _field(c, 62, 30, QStringLiteral("有效身份证件号码："), j.passenger_id, AIR_GREY);
    _field(c, 160, 30, QStringLiteral("签注："), QStringLiteral("不得签转"), AIR_GREY);

    constexpr double L = 8, R = 232, TOP = 37, ROW = 7;
    const TextStyle head = _style(2.8, AIR_GREY);
    const TextStyle data = _style(3);
    // The flight table: a heading row, the 自 and 至 rows.
    const double xs[] = {L, 62, 92, 117, 139, 166, 184, 212, R};
    // Eight headings for the eight gaps between the nine edges in xs; a new column needs an edge,
    // a heading and new loop bounds.
    const QString headings[] = {QStringLiteral("航程"), QStringLiteral("承运人"), QStringLiteral("航班号"),
                                QStringLiteral("座位等级"), QStringLiteral("日期"), QStringLiteral("时间"),
                                QStringLiteral("客票级别/客票类别"), QStringLiteral("免费行李")};
    c.frame(QRectF(L, TOP, R - L, 3 * ROW), 0.3, AIR_GREY);
    for (int r = 1; r < 3; ++r) c.line(L, TOP + r * ROW, R, TOP + r * ROW, 0.2, AIR_GREY);
    for (int i = 1; i < 8; ++i) c.line(xs[i], TOP, xs[i], TOP + 3 * ROW, 0.2, AIR_GREY);
    for (int i = 0; i < 8; ++i) c.text(QRectF(xs[i], TOP, xs[i + 1] - xs[i], ROW), headings[i], Qt::AlignCenter, head);
    // Row 0 is the heading row, so cell(1, 1) spans x 62 to 92 and y 44 to 51. The flight's data
    // goes into row 1; row 2 holds only the destination.
    auto cell = [&](int i, int row) { return QRectF(xs[i], TOP + row * ROW, xs[i + 1] - xs[i], ROW); };
    c.text(QRectF(L + 2, TOP + ROW, 6, ROW), QStringLiteral("自"), LEFT_MID, head);
    // The first column has no inner lines: label, name and code stand at fixed offsets, the last
    // ending at x = 60, before the edge at 62.
    c.text(QRectF(L + 9, TOP + ROW, 30, ROW), j.from, LEFT_MID, data);
    c.text(QRectF(L + 40, TOP + ROW, 12, ROW), j.from_note, LEFT_MID, data);
    c.text(QRectF(L + 2, TOP + 2 * ROW, 6, ROW), QStringLiteral("至"), LEFT_MID, head);
    c.text(QRectF(L + 9, TOP + 2 * ROW, 30, ROW), j.to, LEFT_MID, data);
    c.text(QRectF(L + 40, TOP + 2 * ROW, 12, ROW), j.to_note, LEFT_MID, data);
    c.text(cell(1, 1), j.carrier, Qt::AlignCenter, data);
    c.text(cell(2, 1), j.service, Qt::AlignCenter, data);
    c.text(cell(3, 1), j.seat_class, Qt::AlignCenter, data);
    c.text(cell(4, 1), j.date_iso(), Qt::AlignCenter, data);
    c.text(cell(5, 1), j.time, Qt::AlignCenter, data);
    c.text(cell(6, 1), j.seat_class + QStringLiteral("/成人"), Qt::AlignCenter, data);
    c.text(cell(7, 1), QStringLiteral("20KG"), Qt::AlignCenter, data);

    // The charges: headings over their figures.
    constexpr double FEES = TOP + 3 * ROW + 4;
    const double fx[] = {L, 40, 72, 104, 136, 168, 200, R};
    const QString fee_headings[] = {QStringLiteral("票价"), QStringLiteral("燃油附加费"), QStringLiteral("增值税税率"),
                                    QStringLiteral("增值税税额"), QStringLiteral("民航发展基金"), QStringLiteral("其他税费"),
                                    QStringLiteral("合计")};
    // In the order of fee_headings. Journey::tax rounds the same way as Item::tax on the one line,
    // so the tax shown here agrees with the part inside d.total(), and the figures before it add
    // up to the last.
    const QString fees[] = {format_cents(j.fare), format_cents(j.fuel), QStringLiteral("%1%").arg(j.rate_pct),
                            format_cents(j.tax()), format_cents(j.fund), format_cents(0), format_cents(d.total())};
    c.frame(QRectF(L, FEES, R - L, 2 * ROW), 0.3, AIR_GREY);
    c.line(L, FEES + ROW, R, FEES + ROW, 0.2, AIR_GREY);
    for (int i = 1; i < 7; ++i) c.line(fx[i], FEES, fx[i], FEES + 2 * ROW, 0.2, AIR_GREY);
    for (int i = 0; i < 7; ++i) {
        c.text(QRectF(fx[i], FEES, fx[i + 1] - fx[i], ROW), fee_headings[i], Qt::AlignCenter, head);
        c.text(QRectF(fx[i], FEES + ROW, fx[i + 1] - fx[i], ROW), fees[i], Qt::AlignCenter, data);
    }

    constexpr double BELOW = FEES + 2 * ROW + 5;
    _field(c, 8, BELOW, QStringLiteral("电子客票号码："), j.ticket_no, AIR_GREY);
    _field(c, 110, BELOW, QStringLiteral("验证码："), d.number.right(4), AIR_GREY);
    _field(c, 8, BELOW + 8, QStringLiteral("购买方名称："), d.buyer.name, AIR_GREY);
    _field(c, 110, BELOW + 8, QStringLiteral("统一社会信用代码："), d.buyer.tax_id, AIR_GREY);
    _field(c, 8, BELOW + 16, QStringLiteral("填开单位："), j.carrier + QStringLiteral("股份有限公司"), AIR_GREY);
    _field(c, 110, BELOW + 16, QStringLiteral("填开日期："), d.date_iso(), AIR_GREY);
    c.qr_like(QRectF(206, BELOW - 2, 24, 24), d.number.right(6).toUInt());
}

}  // namespace samples
