#include "parser/travel_tickets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/utf8_text.h"
#include "parser/finders.h"
#include "parser/invoice_types.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/numbers.h"
#include "parser/patterns.h"
#include "parser/tax_id.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr std::string_view FILLED_DATE_LABEL = "填开日期";  // the air form's agent's date, beside it
constexpr std::string_view FARE_LABEL = "票价";
constexpr std::string_view RAIL_TICKET_NO_LABEL = "电子客票号";
constexpr std::string_view AIR_TICKET_NO_LABEL = "电子客票号码";
constexpr std::string_view PASSENGER_LABEL = "旅客姓名";
constexpr std::string_view PASSENGER_ID_LABEL = "有效身份证件号码";
constexpr std::string_view FLIGHT_HEADING = "航班号";
constexpr std::string_view CARRIER_HEADING = "承运人";
constexpr std::string_view CLASS_HEADING = "座位等级";
constexpr std::string_view DATE_HEADING = "日期";
constexpr std::string_view TIME_HEADING = "时间";
constexpr std::string_view FUEL_HEADING = "燃油附加费";
constexpr std::string_view FUND_HEADING = "民航发展基金";
constexpr std::string_view RATE_HEADING = "增值税税率";
constexpr std::string_view TAX_HEADING = "增值税税额";
constexpr std::string_view TOTAL_HEADING = "合计";
constexpr std::string_view FROM_MARK = "自";
constexpr std::string_view TO_MARK = "至";
constexpr std::string_view JOURNEY_DASH = "—";

// A table's figure stands in the row under its heading: within a few row heights below it.
constexpr double BELOW_MAX = 4 * ROW_HEIGHT;
constexpr std::size_t FEWEST_NUMBER_DIGITS = 8;

const Pattern& _station() {
    // "北京南站" standing on its own: no ideograph on either side.
    static const Pattern p(R"((?<!\p{Han})(\p{Han}{1,8})站(?!\p{Han}))");
    return p;
}

const Pattern& _train() {
    static const Pattern p(R"((?<![A-Za-z0-9])([GDCKTZ]\p{Nd}{1,4})(?!\p{Nd}))");
    return p;
}

const Pattern& _departure() {
    const std::string ws = std::string(WS) + "*";
    static const Pattern p("(\\p{Nd}{4}" + ws + "年" + ws + "\\p{Nd}{1,2}" + ws + "月" + ws + "\\p{Nd}{1,2}" + ws + "日)" + ws +
                           "(\\p{Nd}{1,2})" + ws + std::string(COLON) + ws + "(\\p{Nd}{2})");
    return p;
}

const Pattern& _seat() {
    static const Pattern p(R"(\p{Nd}{1,2}[\p{White_Space}]*车[\p{White_Space}]*\p{Nd}{1,3}[A-Fa-f]?[\p{White_Space}]*号)");
    return p;
}

// A seat or berth class: a short word ending in 座 or 卧 ("二等座", "软卧").
const Pattern& _seat_class() {
    static const Pattern p(R"((?<!\p{Han})(\p{Han}{1,3}[座卧])(?!\p{Han}))");
    return p;
}

// A label's colon, not the one of a clock time ("06：55" as a photo reads it).
const Pattern& _label_colon() {
    static const Pattern p(R"((?<!\p{Nd})[:：]|[:：](?!\p{Nd}))");
    return p;
}

const Pattern& _masked_id() {
    static const Pattern p(R"((\p{Nd}{4,6}\*{4,12}\p{Nd}{3}[\p{Nd}Xx]))");
    return p;
}

// A carrier's two-character code (letters, or a letter and a digit) and the flight's digits.
const Pattern& _flight() {
    static const Pattern p(R"((?<![A-Z0-9])((?:[A-Z]{2}|[A-Z][0-9]|[0-9][A-Z])[0-9]{3,4})(?![0-9]))");
    return p;
}

const Pattern& _yen_figure() {
    static const Pattern p("[￥¥]" + std::string(WS) + "*(" + std::string(NUM) + ")");
    return p;
}

const Pattern& _clock() {
    static const Pattern p("(\\p{Nd}{1,2})" + std::string(WS) + "*" + std::string(COLON) + std::string(WS) + "*(\\p{Nd}{2})");
    return p;
}

const Pattern& _percent() {
    static const Pattern p(R"((\p{Nd}{1,2}(?:\.\p{Nd}{1,2})?)[%％])");
    return p;
}

const Pattern& _leading_han() {
    static const Pattern p(R"(^(\p{Han}{2,10}))");
    return p;
}

const Pattern& _leading_word() {
    static const Pattern p(R"(^([0-9A-Za-z*]+))");
    return p;
}

bool _has_value(std::string_view text) {
    return has_digit(text) || has_ideograph_or_star(text) ||
           std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

struct Place {
    std::size_t line;
    LabelAt at;
};

// Where the label reads best on the page: fewest misreadings, then, of a heading (`alone`: in a
// box of its own, beside the label no more characters than it may misread), the one that fills
// its box best, then the topmost. A label elsewhere is followed by its value; a piece of a title
// that reads like it is followed by a bracket at most.
std::optional<Place> _label_place(const std::vector<TextLine>& lines, std::string_view label,
                                  std::initializer_list<std::string_view> rivals, bool alone) {
    std::optional<Place> best;
    std::tuple<std::size_t, std::size_t, double> best_key;
    const std::size_t spare = misreadings_allowed(code_point_count(label));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const LabelAt& at : find_label(lines[i].text, label, rivals)) {
            std::size_t leftover = 0;
            if (alone) {
                const std::size_t all = code_point_count(remove_whitespace(lines[i].text));
                const std::size_t read = code_point_count(remove_whitespace(lines[i].text.substr(at.begin, at.end - at.begin)));
                if (all > read + spare) continue;
                leftover = all - read;
            } else if (!_has_value(value_after_label(lines, i, at))) {
                continue;
            }
            const auto key = std::make_tuple(at.misread, leftover, lines[i].cy);
            if (!best || key < best_key) {
                best = Place{i, at};
                best_key = key;
            }
        }
    }
    return best;
}

// The value after the label ("票价：¥553.00"), or in the box beside it.
std::string _labelled(const std::vector<TextLine>& lines, std::string_view label,
                      std::initializer_list<std::string_view> rivals = {}) {
    const std::optional<Place> place = _label_place(lines, label, rivals, false);
    return place ? value_after_label(lines, place->line, place->at) : std::string();
}

// Of the first row below the line (above it: `up`), the box nearest its column.
const TextLine* _next_row(const std::vector<TextLine>& lines, const TextLine& from, bool up = false) {
    const TextLine* best = nullptr;
    const double sign = up ? -1 : 1;
    for (const TextLine& line : lines) {
        const double d = sign * (line.cy - from.cy);
        if (d < ROW_HEIGHT / 2 || d >= BELOW_MAX || !within(line.cx, from.cx, COL_TOL)) continue;
        const double best_d = best ? sign * (best->cy - from.cy) : 0;
        if (!best || d < best_d - ROW_HEIGHT ||
            (within(d, best_d, ROW_HEIGHT) && std::fabs(line.cx - from.cx) < std::fabs(best->cx - from.cx))) {
            best = &line;
        }
    }
    return best;
}

// The box under a table's heading.
const TextLine* _under_heading_line(const std::vector<TextLine>& lines, std::string_view heading,
                                    std::initializer_list<std::string_view> rivals = {}) {
    const std::optional<Place> place = _label_place(lines, heading, rivals, true);
    return place ? _next_row(lines, lines[place->line]) : nullptr;
}

std::string _under_heading(const std::vector<TextLine>& lines, std::string_view heading,
                           std::initializer_list<std::string_view> rivals = {}) {
    const TextLine* value = _under_heading_line(lines, heading, rivals);
    return value ? trim_whitespace(value->text) : std::string();
}

// A figure as read: a full-width comma or stop between digits, which photos give now and then,
// counts as ASCII; elsewhere it is no part of a number (",130.00" is a lost digit, not 130).
std::optional<double> _amount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    struct Char {
        char32_t c;
        std::string_view bytes;
    };
    std::vector<Char> chars;
    for_each_code_point(text, [&](CodePoint c, std::size_t at) {
        chars.push_back({c.value, std::string_view(text).substr(at, c.size)});
        return true;
    });
    const auto digit = [&](std::size_t i) { return U'0' <= chars[i].c && chars[i].c <= U'9'; };
    std::string ascii;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const bool between_digits = i > 0 && i + 1 < chars.size() && digit(i - 1) && digit(i + 1);
        if (between_digits && chars[i].c == U'，') ascii += ',';
        else if (between_digits && chars[i].c == U'．') ascii += '.';
        else ascii += chars[i].bytes;
    }
    const TableCell cell = table_cell(TextLine{0, 0, mend_thousands(ascii)});
    return cell.candidate ? cell.value : std::nullopt;
}

std::string _first(const Pattern& p, std::string_view text, std::size_t group = 1) {
    const std::optional<Match> m = p.find(text);
    return m ? m->groups[group] : std::string();
}

std::string _clock_time(std::string_view text) {
    const std::optional<Match> m = _clock().find(text);
    if (!m) return {};
    const std::optional<double> hour = to_f32(m->groups[1]);
    const std::optional<double> minute = to_f32(m->groups[2]);
    if (!hour || !minute || *hour > 23 || *minute > 59) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(*hour), static_cast<int>(*minute));
    return buf;
}

// The page's rows top to bottom, each left to right, joined with a space.
std::vector<std::string> _row_texts(const std::vector<TextLine>& lines) {
    std::vector<const TextLine*> sorted;
    for (const TextLine& line : lines) sorted.push_back(&line);
    sort_row_order(sorted);
    std::vector<std::string> rows;
    for (auto& row : group_rows(sorted, [](const TextLine* l) { return l->cy; })) {
        std::stable_sort(row.begin(), row.end(), [](const TextLine* a, const TextLine* b) { return a->cx < b->cx; });
        std::string text;
        for (const TextLine* l : row) text += (text.empty() ? "" : " ") + l->text;
        rows.push_back(std::move(text));
    }
    return rows;
}

// The number a labelled value begins with: its digits, whitespace removed; "" when too short.
std::string _number(const std::string& value) {
    const std::string digits = _first(_leading_word(), remove_whitespace(value));
    const bool all_digits = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return all_digits && digits.size() >= FEWEST_NUMBER_DIGITS ? digits : std::string();
}

// The ticket prints one figure with a yen sign, its fare: where its label was not read, that one
// figure, when the page holds no other.
std::optional<double> _lone_yen_figure(const std::vector<TextLine>& lines) {
    std::optional<double> figure;
    for (const TextLine& line : lines) {
        for (const Match& m : _yen_figure().find_all(mend_thousands(line.text))) {
            const std::optional<double> value = to_f32(m.groups[1]);
            if (!value) continue;
            if (figure && *figure != *value) return std::nullopt;
            figure = value;
        }
    }
    return figure;
}

void _read_rail(const std::vector<TextLine>& lines, Journey& j, std::optional<double>& fare) {
    const std::vector<std::string> rows = _row_texts(lines);
    // The stations are printed large on one row, the train between them.
    for (const std::string& row : rows) {
        const std::vector<Match> stations = _station().find_all(row);
        if (stations.size() < 2) continue;
        j.from = stations.front().groups[1];
        j.to = stations.back().groups[1];
        j.service = _first(_train(), row);
        break;
    }
    for (std::size_t i = 0; i < lines.size() && j.service.empty(); ++i) {
        if (_train().match_whole(trim_whitespace(lines[i].text))) j.service = trim_whitespace(lines[i].text);
    }
    for (const std::string& row : rows) {
        if (j.date.empty()) {
            if (const std::optional<Match> m = _departure().find(row)) {
                j.date = _find_date(m->groups[1]);
                j.time = _clock_time(m->groups[0].substr(m->groups[1].size()));
            }
        }
        if (j.seat.empty()) {
            if (const std::optional<Match> m = _seat().find(row)) j.seat = remove_whitespace(m->groups[0]);
        }
        // Label rows ("购买方名称：…") hold names, not a class.
        if (j.seat_class.empty() && !_label_colon().find(row)) j.seat_class = _first(_seat_class(), row);
    }
    for (std::size_t i = 0; i < lines.size() && j.passenger_id.empty(); ++i) {
        const std::optional<Match> m = _masked_id().find(lines[i].text);
        if (!m) continue;
        j.passenger_id = m->groups[1];
        const std::string_view text = lines[i].text;
        std::string rest = trim_whitespace(text.substr(text.find(m->groups[1]) + m->groups[1].size()));
        if (rest.empty()) {
            if (const std::optional<std::size_t> beside = box_beside(lines, i)) rest = trim_whitespace(lines[*beside].text);
        }
        j.passenger = _first(_leading_han(), rest);
    }
    j.ticket_no = _first(_leading_word(), remove_whitespace(_labelled(lines, RAIL_TICKET_NO_LABEL, {INVOICE_NO_LABEL})));
    fare = _amount(_labelled(lines, FARE_LABEL));
    if (!fare) fare = _lone_yen_figure(lines);
}

struct Airport {
    std::string city;
    const TextLine* line = nullptr;  ///< the box the city was read in
};

// The city and airport after a 自 or 至 mark, in its box or the box beside.
Airport _airport(const std::vector<TextLine>& lines, std::string_view mark) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string bare = remove_whitespace(lines[i].text);
        if (!bare.starts_with(mark)) continue;
        std::string rest = bare.substr(mark.size());
        const TextLine* line = &lines[i];
        if (rest.empty()) {
            const std::optional<std::size_t> beside = box_beside(lines, i);
            if (!beside) continue;
            line = &lines[*beside];
            rest = remove_whitespace(line->text);
        }
        std::string city = _first(_leading_han(), rest);
        if (!city.empty()) return {std::move(city), line};
    }
    return {};
}

// The engine reads a percent sign now and then with a 0 before it ("9%" as "90%"). A rate whose
// tax is not the one printed, where the fare and the tax give a whole percent that the digits as
// read begin with, is that percent; any other reading stays as read.
double _mended_rate(const std::string& digits, double pct, std::optional<double> fare, std::optional<double> tax) {
    if (!fare || !tax || *fare <= 0) return pct;
    const auto cents = [](double v) { return std::llround(v * 100); };
    if (cents(*fare * pct / 100) == cents(*tax)) return pct;
    const double implied = std::round(*tax / *fare * 100);
    if (implied < 1 || cents(*fare * implied / 100) != cents(*tax)) return pct;
    const std::string implied_digits = std::to_string(static_cast<int>(implied));
    return digits.starts_with(implied_digits) ? implied : pct;
}

struct AirCharges {
    std::optional<double> fare, fuel, fund, rate, tax, total;
};

// The fare's column stands left of the fuel surcharge's: where its short heading was lost, the
// nearest figure left of the fuel surcharge's in their row, unless 合计 and the other charges,
// read, say otherwise.
std::optional<double> _fare_left_of(const std::vector<TextLine>& lines, const TextLine& fuel, const AirCharges& c) {
    const TextLine* nearest = nullptr;
    for (const TextLine& line : lines) {
        if (!within(line.cy, fuel.cy, ROW_HEIGHT) || line.cx >= fuel.cx || !_amount(line.text)) continue;
        if (!nearest || line.cx > nearest->cx) nearest = &line;
    }
    if (!nearest) return std::nullopt;
    const double fare = *_amount(nearest->text);
    const bool confirmable = c.total && c.fuel && c.fund && c.tax;
    if (confirmable && std::llround((fare + *c.fuel + *c.fund + *c.tax) * 100) != std::llround(*c.total * 100)) return std::nullopt;
    return fare;
}

void _read_air(const std::vector<TextLine>& lines, Journey& j, AirCharges& c) {
    const std::string passenger = _labelled(lines, PASSENGER_LABEL);
    j.passenger = passenger.substr(0, std::min(passenger.size(), passenger.find_first_of(" \t")));
    j.passenger_id = _first(_leading_word(), remove_whitespace(_labelled(lines, PASSENGER_ID_LABEL)));
    const Airport from = _airport(lines, FROM_MARK);
    const Airport to = _airport(lines, TO_MARK);
    j.from = from.city;
    j.to = to.city;
    // A lost mark leaves its city in the other's column, the 自 row above the 至 row.
    if (j.to.empty() && from.line) {
        if (const TextLine* under = _next_row(lines, *from.line)) j.to = _first(_leading_han(), remove_whitespace(under->text));
    }
    if (j.from.empty() && to.line) {
        if (const TextLine* over = _next_row(lines, *to.line, true)) j.from = _first(_leading_han(), remove_whitespace(over->text));
    }
    j.carrier = _under_heading(lines, CARRIER_HEADING);
    j.service = _first(_flight(), remove_whitespace(_under_heading(lines, FLIGHT_HEADING)));
    j.seat_class = _under_heading(lines, CLASS_HEADING);
    j.date = _find_date(_under_heading(lines, DATE_HEADING));
    j.time = _clock_time(_under_heading(lines, TIME_HEADING));
    j.ticket_no = _first(_leading_word(), remove_whitespace(_labelled(lines, AIR_TICKET_NO_LABEL, {INVOICE_NO_LABEL})));
    c.fare = _amount(_under_heading(lines, FARE_LABEL));
    const TextLine* fuel = _under_heading_line(lines, FUEL_HEADING);
    c.fuel = fuel ? _amount(fuel->text) : std::nullopt;
    c.fund = _amount(_under_heading(lines, FUND_HEADING));
    c.tax = _amount(_under_heading(lines, TAX_HEADING, {RATE_HEADING}));
    c.total = _amount(_under_heading(lines, TOTAL_HEADING));
    const std::string rate = _first(_percent(), remove_whitespace(_under_heading(lines, RATE_HEADING, {TAX_HEADING})));
    if (!c.fare && fuel) c.fare = _fare_left_of(lines, *fuel, c);
    if (const std::optional<double> pct = to_f32(rate)) c.rate = _mended_rate(rate, *pct, c.fare, c.tax) / 100;
}

// "北京南—上海虹桥 G1 2026-03-01 08:00 二等座": what was read of it, in that order.
std::string _line_name(const Journey& j, bool with_class) {
    std::string name = j.from.empty() || j.to.empty() ? j.from + j.to : j.from + std::string(JOURNEY_DASH) + j.to;
    for (const std::string* part : {&j.service, &j.date, &j.time, with_class ? &j.seat_class : nullptr}) {
        if (part && !part->empty()) name += (name.empty() ? "" : " ") + *part;
    }
    return name;
}

}  // namespace

void _read_travel_ticket(InvoiceRecord& record, const std::vector<TextLine>& lines) {
    const bool air = record.invoice_type == AIR_ITINERARY;
    Journey j;
    AirCharges charges;
    if (air) _read_air(lines, j, charges);
    else _read_rail(lines, j, charges.fare);

    if (std::string no = _number(_labelled(lines, INVOICE_NO_LABEL, {RAIL_TICKET_NO_LABEL, AIR_TICKET_NO_LABEL})); !no.empty())
        record.invoice_no = std::move(no);
    if (std::string date = _find_date(_labelled(lines, ISSUE_DATE_LABEL, {FILLED_DATE_LABEL})); !date.empty())
        record.date = std::move(date);
    if (std::string buyer = _labelled(lines, std::string(BUYER_LABEL) + std::string(NAME_LABEL)); !buyer.empty())
        record.buyer = std::move(buyer);
    std::string tax_id = tax_id_from_reading(_labelled(lines, TAX_ID_LABELS[0]));
    if (tax_id.empty()) tax_id = record.buyer_tax_id.empty() ? record.seller_tax_id : record.buyer_tax_id;
    record.buyer_tax_id = std::move(tax_id);
    // The forms name no seller; a name the finders took there is another line of the form.
    record.seller.clear();
    record.seller_tax_id.clear();

    record.figures = PageFigures{};
    record.items.clear();
    if (charges.fare) {
        LineItem line;
        line.name = _line_name(j, !air);
        line.qty = "1";
        line.amount = *charges.fare;
        if (air) {
            line.tax = charges.tax;
            line.rate = charges.rate;
        }
        record.items.push_back(std::move(line));
    }
    if (air) {
        record.figures.fuel_surcharge = charges.fuel;
        record.figures.development_fund = charges.fund;
        record.total = charges.total;
        if (!record.total && charges.fare && charges.fuel && charges.fund && charges.tax)
            record.total = *charges.fare + *charges.fuel + *charges.fund + *charges.tax;
    } else {
        record.total = charges.fare;
    }
    record.journey = std::move(j);
}

}  // namespace tessavel::parser
