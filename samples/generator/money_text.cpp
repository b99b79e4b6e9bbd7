/*
 * Turns whole cents into the two forms printed on invoices: digits with thousands commas, and
 * Chinese capital numerals. The capital form splits the yuan into groups of four digits, spells
 * each one with _group, and joins them from the lowest up, adding a zero where digits were
 * skipped. Only integer arithmetic is used, so nothing is rounded.
 */
#include "money_text.h"

namespace samples {

QString format_cents(Cents amount) {
    QString whole = QString::number(amount / 100);
    // Commas go in from the right, so an insertion does not shift the positions still to come:
    // 1234567 becomes 1234,567 and then 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return whole + u'.' + QStringLiteral("%1").arg(amount % 100, 2, 10, QLatin1Char('0'));
}

QString yen(Cents amount) {
    return QChar(0x00A5) + format_cents(amount);
}

namespace {

const QString DIGITS = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// One group of four digits, e.g. 1005 -> 壹仟零伍; leading zeros are left to the caller.
QString _group(int value) {
    static const QString UNITS[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                                    QStringLiteral("仟")};
    QString out;
    bool pending_zero = false;
    for (int pos = 3; pos >= 0; --pos) {
        int d = value;
        for (int k = 0; k < pos; ++k) d /= 10;
        d %= 10;
        if (d == 0) {
            // A zero is only noted here and written once a later digit follows. So 1005 gets a
            // single 零 for its two zeros, and 1100 ends as 壹仟壹佰.
            if (!out.isEmpty()) pending_zero = true;
            continue;
        }
        if (pending_zero) out += DIGITS[0];
        pending_zero = false;
        out += DIGITS[d] + UNITS[pos];
    }
    return out;
}

}  // namespace

QString chinese_capital(Cents amount, const QString& unit) {
    static const QString GROUP_UNITS[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
    long long yuan = amount / 100;
    const int jiao = static_cast<int>(amount / 10 % 10);
    const int fen = static_cast<int>(amount % 10);

    QString whole;
    bool zero_below = false;  // a zero digit sits between this group and the text built so far
    // For 10005 yuan the lowest group is 5; being below 1000 it sets zero_below, and the next
    // group gives 壹万零伍.
    for (int g = 0; yuan > 0; ++g, yuan /= 10000) {
        const int part = static_cast<int>(yuan % 10000);
        if (part == 0) {
            zero_below = zero_below || !whole.isEmpty();
            continue;
        }
        const QString gap = zero_below && !whole.isEmpty() ? DIGITS.left(1) : QString();
        whole = _group(part) + GROUP_UNITS[g] + gap + whole;
        zero_below = part < 1000;
    }
    QString out = whole.isEmpty() ? QString() : whole + unit;
    // Without jiao and fen the amount closes with 整; zero cents gives 零, the unit and 整.
    if (jiao == 0 && fen == 0) return (out.isEmpty() ? DIGITS[0] + unit : out) + u'整';
    if (jiao > 0) out += DIGITS[jiao] + u'角';
    else if (!out.isEmpty()) out += DIGITS[0];
    if (fen > 0) out += DIGITS[fen] + u'分';
    return out;
}

}  // namespace samples
