#pragma once
// The 数电 travel forms: the railway e-ticket (电子发票（铁路电子客票）), a small landscape page,
// and the air itinerary (电子发票（航空运输电子客票行程单）), a wide table. Their values come
// from a seed, so that sets of pages nobody tuned on can be drawn at will.

#include <QString>

#include "canvas.h"
#include "sample_data.h"

namespace samples {

inline const QString RAIL_TITLE = QStringLiteral("电子发票（铁路电子客票）");
inline const QString AIR_TITLE = QStringLiteral("电子发票（航空运输电子客票行程单）");
inline constexpr double RAIL_WIDTH_MM = 190, RAIL_HEIGHT_MM = 110;
inline constexpr double AIR_WIDTH_MM = 240, AIR_HEIGHT_MM = 140;

struct Journey {
    QString from, to;          ///< stations without "站", or city and airport ("北京首都")
    QString from_note, to_note;  ///< the pinyin under a station, the airport code beside a city
    QString service;           ///< 车次 or 航班号
    QString carrier;           ///< 承运人 (air)
    int year = 0, month = 0, day = 0;
    QString time;              ///< "08:00"
    QString seat_class;        ///< "二等座"; on the air form 座位等级 ("Y")
    QString seat;              ///< "05车12A号" (rail)
    QString passenger, passenger_id;  ///< the name and the id number as printed (masked on rail)
    QString ticket_no;         ///< 电子客票号 / 电子客票号码
    Cents fare = 0;
    Cents fuel = 0, fund = 0;  ///< 燃油附加费, 民航发展基金 (air)
    int rate_pct = 0;          ///< 增值税税率 (air)

    QString date_iso() const;
    Cents tax() const { return (fare * rate_pct + 50) / 100; }
    /// The 明细 line's name: "北京南—上海虹桥 G1 2026-03-01 08:00 二等座".
    QString line_name() const;
};

struct TravelTicket {
    Document doc;  ///< number, issue date, buyer, the one line; the air form's charges as extra
    Journey journey;
};

TravelTicket rail_ticket(unsigned seed);
TravelTicket air_itinerary(unsigned seed);

void paint_rail_ticket(Canvas& canvas, const TravelTicket& ticket);
void paint_air_itinerary(Canvas& canvas, const TravelTicket& ticket);

}  // namespace samples
