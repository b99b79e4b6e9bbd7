// The travel forms' rules on OCR-like lines: the title names the form, and each form's fields
// are read from its labels and headings whether printed whole, split into boxes or misread.

#include "parser/travel_tickets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parser/finders.h"
#include "parser/invoice_types.h"
#include "page_lines.h"

namespace tessavel::parser {
namespace {

using fixtures::L;

struct TypeCase {
    std::string name;
    std::string title;
    std::string_view type;
};

class TravelType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TravelType, TitleNamesTheForm) {
    const std::vector<TextLine> lines =
        fixtures::page({{GetParam().title, 800, 60}, {"发票号码：26148925010195539760", 300, 150}, {"购买方名称：甲公司", 400, 700}});
    EXPECT_EQ(_find_invoice_type(lines), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TravelType,
    ::testing::Values(TypeCase{"rail", "电子发票（铁路电子客票）", RAIL_TICKET},
                      TypeCase{"rail_misread", "电子发栗(铁路电了客票)", RAIL_TICKET},
                      TypeCase{"air", "电子发票（航空运输电子客票行程单）", AIR_ITINERARY},
                      TypeCase{"air_misread", "电子发票（航空运揄电子客票行程単）", AIR_ITINERARY},
                      TypeCase{"ordinary_stays_ordinary", "电子发票（普通发票）", DIGITAL_ORDINARY},
                      TypeCase{"special_stays_special", "电子发票（增值税专用发票）", DIGITAL_SPECIAL}),
    [](const auto& info) { return info.param.name; });

TEST(TravelType, OnlyTheTravelFormsAreTravelTickets) {
    EXPECT_TRUE(is_travel_ticket(RAIL_TICKET));
    EXPECT_TRUE(is_travel_ticket(AIR_ITINERARY));
    for (std::string_view t : {DIGITAL_ORDINARY, DIGITAL_SPECIAL, VAT_E_ORDINARY, TOLL, OTHER_TYPE}) EXPECT_FALSE(is_travel_ticket(t));
}

struct Expected {
    std::string invoice_no, date, buyer, buyer_tax_id;
    std::optional<double> total;
    std::string line;
    std::optional<double> amount, tax, rate;
    Journey journey;
    std::optional<double> fuel, fund;
};

struct TicketCase {
    std::string name;
    std::string_view type;
    std::vector<L> page;
    Expected want;
};

// What the general finders left on the record: a seller and items the form does not have.
InvoiceRecord _read(const TicketCase& c) {
    InvoiceRecord r;
    r.invoice_type = std::string(c.type);
    r.seller = "填开单位";
    r.seller_tax_id = "91110000000000000X";
    r.items = {LineItem{"票价", "", 1}};
    r.figures.sum_row_amount = 1;
    _read_travel_ticket(r, fixtures::page(c.page));
    return r;
}

class TravelTicket : public ::testing::TestWithParam<TicketCase> {};

TEST_P(TravelTicket, ReadsTheJourneyAsTheOneLine) {
    const Expected& w = GetParam().want;
    const InvoiceRecord r = _read(GetParam());
    EXPECT_EQ(r.invoice_no, w.invoice_no);
    EXPECT_EQ(r.date, w.date);
    EXPECT_EQ(r.buyer, w.buyer);
    EXPECT_EQ(r.buyer_tax_id, w.buyer_tax_id);
    EXPECT_EQ(r.seller, "");
    EXPECT_EQ(r.seller_tax_id, "");
    EXPECT_EQ(r.total, w.total);
    EXPECT_EQ(r.figures.sum_row_amount, std::nullopt);
    EXPECT_EQ(r.figures.fuel_surcharge, w.fuel);
    EXPECT_EQ(r.figures.development_fund, w.fund);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].name, w.line);
    EXPECT_EQ(r.items[0].qty, "1");
    EXPECT_EQ(r.items[0].amount, w.amount);
    EXPECT_EQ(r.items[0].tax, w.tax);
    EXPECT_EQ(r.items[0].rate, w.rate);
    ASSERT_TRUE(r.journey);
    const Journey& j = *r.journey;
    EXPECT_EQ(j.from, w.journey.from);
    EXPECT_EQ(j.to, w.journey.to);
    EXPECT_EQ(j.service, w.journey.service);
    EXPECT_EQ(j.carrier, w.journey.carrier);
    EXPECT_EQ(j.date, w.journey.date);
    EXPECT_EQ(j.time, w.journey.time);
    EXPECT_EQ(j.seat_class, w.journey.seat_class);
    EXPECT_EQ(j.seat, w.journey.seat);
    EXPECT_EQ(j.passenger, w.journey.passenger);
    EXPECT_EQ(j.passenger_id, w.journey.passenger_id);
    EXPECT_EQ(j.ticket_no, w.journey.ticket_no);
}

const Expected RAIL_WANT{"26148925010195539760", "2026-01-12", "北京某某科技有限公司", "91110108XCYM2XXFG0", 530,
                         "成都东—武汉 D8775 2026-01-08 21:15 商务座", 530, std::nullopt, std::nullopt,
                         Journey{"成都东", "武汉", "D8775", "", "2026-01-08", "21:15", "商务座", "15车01A号", "李娜",
                                 "2082**********1117", "967162288311570229659"},
                         std::nullopt, std::nullopt};

const std::vector<L> RAIL_PRINTED = {
    {"电子发票（铁路电子客票）", 750, 60},
    {"发票号码：26148925010195539760", 300, 150}, {"开票日期：2026年01月12日", 1100, 150},
    {"成都东站", 330, 270}, {"D8775", 750, 262}, {"武汉站", 1160, 270},
    {"Chengdudong", 330, 320}, {"Wuhan", 1160, 320},
    {"2026年01月08日 21:15开", 380, 400}, {"15车01A号", 800, 400}, {"商务座", 1150, 400},
    {"票价：¥530.00", 250, 460},
    {"2082**********1117 李娜", 350, 510},
    {"电子客票号：967162288311570229659", 400, 570},
    {"购买方名称：北京某某科技有限公司", 450, 660},
    {"统一社会信用代码：91110108XCYM2XXFG0", 450, 715},
};

// As a photo reads it: labels misread, the yen sign and the colons half-width, spaces lost.
const std::vector<L> RAIL_MISREAD = {
    {"电子发栗（铁路电子客票)", 750, 60},
    {"发栗号码:26148925010195539760", 300, 150}, {"开祟日期:2026年01月12日", 1100, 150},
    {"成都东站", 330, 270}, {"D8775", 750, 262}, {"武汉站", 1160, 270},
    {"2026年01月08日21:15开", 380, 400}, {"15车01A号", 800, 400}, {"商务座", 1150, 400},
    {"票价:￥530.00", 250, 460},
    {"2082**********1117李娜", 350, 510},
    {"电子客栗号:967162288311570229659", 400, 570},
    {"购买方名杯:北京某某科技有限公司", 450, 660},
    {"统一社会信用代玛:91110108XCYM2XXFG0", 450, 715},
};

// Labels and values in boxes of their own; the stations and the train read as one box.
const std::vector<L> RAIL_SPLIT = {
    {"电子发票（铁路电子客票）", 750, 60},
    {"发票号码：", 120, 150}, {"26148925010195539760", 420, 150},
    {"开票日期：", 950, 150}, {"2026年01月12日", 1180, 150},
    {"成都东站 D8775 武汉站", 750, 268},
    {"2026年01月08日 21:15开", 380, 400}, {"15车01A号", 800, 400}, {"商务座", 1150, 400},
    {"票价：", 120, 460}, {"¥530.00", 260, 460},
    {"2082**********1117", 300, 510}, {"李娜", 520, 510},
    {"电子客票号：", 150, 570}, {"967162288311570229659", 450, 570},
    {"购买方名称：", 150, 660}, {"北京某某科技有限公司", 450, 660},
    {"统一社会信用代码：", 180, 715}, {"91110108XCYM2XXFG0", 480, 715},
};

// The fare's label lost: the page's one yen figure is the fare.
std::vector<L> _rail_fare_unlabelled() {
    std::vector<L> page = RAIL_PRINTED;
    for (L& l : page) {
        if (l.text.starts_with("票价")) l.text = "¥530.00";
    }
    return page;
}

// As a photo reads it: the fare's thousands mark full-width.
std::vector<L> _rail_full_width_comma() {
    std::vector<L> page = RAIL_PRINTED;
    for (L& l : page) {
        if (l.text.starts_with("票价")) l.text = "票价：￥1，530.00";
    }
    return page;
}

Expected _fare(Expected e, double fare, std::string line) {
    e.total = e.amount = fare;
    e.line = std::move(line);
    return e;
}

// The 自 or 至 mark lost: its city stands in the other's column.
std::vector<L> _without(std::vector<L> page, const std::string& text) {
    std::erase_if(page, [&](const L& l) { return l.text == text; });
    return page;
}

const Expected AIR_WANT{"26770005194159695404", "2026-11-13", "成都某某工程设计有限公司", "9151010773GX7MNJ41", 1201.8,
                        "广州白云—成都天府 HU1482 2026-11-09 06:20", 1020, 91.8, 0.09,
                        Journey{"广州白云", "成都天府", "HU1482", "海南航空", "2026-11-09", "06:20", "F", "", "黄敏",
                                "337136191604151346", "7819445136243"},
                        40, 50};

std::vector<L> _air(const std::vector<std::string>& fee_headings, bool with_total, const std::string& rate = "9%") {
    std::vector<L> page = {
        {"电子发票（航空运输电子客票行程单）", 950, 60},
        {"发票号码：", 1330, 130}, {"26770005194159695404", 1560, 130},
        {"开票日期：2026年11月13日", 1450, 175},
        {"旅客姓名：黄敏", 200, 240}, {"有效身份证件号码：337136191604151346", 700, 240}, {"签注：不得签转", 1400, 240},
        {"航程", 270, 320}, {"承运人", 600, 320}, {"航班号", 820, 320}, {"座位等级", 1010, 320},
        {"日期", 1200, 320}, {"时间", 1380, 320}, {"客票级别/客票类别", 1560, 320}, {"免费行李", 1750, 320},
        {"自", 80, 375}, {"广州白云", 200, 375}, {"CAN", 380, 375}, {"海南航空", 600, 375}, {"HU1482", 820, 375},
        {"F", 1010, 375}, {"2026-11-09", 1200, 375}, {"06:20", 1380, 375}, {"F/成人", 1560, 375}, {"20KG", 1750, 375},
        {"至", 80, 430}, {"成都天府", 200, 430}, {"TFU", 380, 430},
        {"电子客票号码：7819445136243", 300, 660}, {"验证码：5404", 1000, 660},
        {"购买方名称：成都某某工程设计有限公司", 350, 720}, {"统一社会信用代码：9151010773GX7MNJ41", 1150, 720},
        {"填开单位：海南航空股份有限公司", 300, 780}, {"填开日期：2026-11-13", 1000, 780},
    };
    const std::vector<std::string> fees = {"1,020.00", "40.00", rate, "91.80", "50.00", "0.00", "1,201.80"};
    const int columns = with_total ? 7 : 6;
    for (int i = 0; i < columns; ++i) {
        const double x = 190 + 250.0 * i;
        page.push_back({fee_headings[i], x, 520});
        page.push_back({fees[i], x, 575});
    }
    return page;
}

const std::vector<std::string> FEE_HEADINGS = {"票价", "燃油附加费", "增值税税率", "增值税税额", "民航发展基金", "其他税费", "合计"};
const std::vector<std::string> FEE_HEADINGS_MISREAD = {"票价", "燃油附加贵", "增值税税率", "増值税税额", "民航发展基全", "其他税费", "合计"};

Expected _without_class(Expected e) {
    e.line = "广州白云—成都天府 HU1482 2026-11-09 06:20";
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TravelTicket,
    ::testing::Values(TicketCase{"rail_as_printed", RAIL_TICKET, RAIL_PRINTED, RAIL_WANT},
                      TicketCase{"rail_misread", RAIL_TICKET, RAIL_MISREAD, RAIL_WANT},
                      TicketCase{"rail_split_boxes", RAIL_TICKET, RAIL_SPLIT, RAIL_WANT},
                      TicketCase{"rail_fare_unlabelled", RAIL_TICKET, _rail_fare_unlabelled(), RAIL_WANT},
                      TicketCase{"rail_full_width_comma", RAIL_TICKET, _rail_full_width_comma(), _fare(RAIL_WANT, 1530, RAIL_WANT.line)},
                      TicketCase{"air_as_printed", AIR_ITINERARY, _air(FEE_HEADINGS, true), AIR_WANT},
                      TicketCase{"air_misread_headings", AIR_ITINERARY, _air(FEE_HEADINGS_MISREAD, true), AIR_WANT},
                      TicketCase{"air_from_mark_lost", AIR_ITINERARY, _without(_air(FEE_HEADINGS, true), "自"), AIR_WANT},
                      TicketCase{"air_to_mark_lost", AIR_ITINERARY, _without(_air(FEE_HEADINGS, true), "至"), AIR_WANT},
                      // The short headings lost at a low resolution: the fare's figure stands left of
                      // the fuel surcharge's, 合计 is its parts.
                      TicketCase{"air_fare_heading_lost", AIR_ITINERARY, _without(_air(FEE_HEADINGS, true), "票价"), AIR_WANT},
                      TicketCase{"air_fare_and_total_headings_lost", AIR_ITINERARY,
                                 _without(_without(_air(FEE_HEADINGS, true), "票价"), "合计"), AIR_WANT},
                      // The percent sign read with a 0 before it: the fare and the tax give 9 %.
                      TicketCase{"air_rate_misread", AIR_ITINERARY, _air(FEE_HEADINGS, true, "90%"), AIR_WANT},
                      // 合计 unread: its parts make it.
                      TicketCase{"air_total_from_its_parts", AIR_ITINERARY, _air(FEE_HEADINGS, false), _without_class(AIR_WANT)}),
    [](const auto& info) { return info.param.name; });

// A figure left of the fuel surcharge's that 合计 does not confirm is no fare.
TEST(TravelTicket, AFareByItsPlaceMustAgreeWithTheTotal) {
    std::vector<L> page = _without(_air(FEE_HEADINGS, true), "票价");
    for (L& l : page) {
        if (l.text == "1,020.00") l.text = "1,070.00";
    }
    const InvoiceRecord r = _read({"unconfirmed", AIR_ITINERARY, page, {}});
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.total, 1201.8);
}

// A rate the figures do not confirm, or one whose digits are not the figures' rate, stays as read.
TEST(TravelTicket, ARateIsMendedOnlyToTheRateTheFiguresGive) {
    for (const auto& [rate, want] : std::vector<std::pair<std::string, double>>{{"13%", 0.13}, {"60%", 0.6}, {"9%", 0.09}}) {
        const InvoiceRecord r = _read({"rate", AIR_ITINERARY, _air(FEE_HEADINGS, true, rate), {}});
        ASSERT_EQ(r.items.size(), 1u);
        EXPECT_EQ(r.items[0].rate, want) << rate;
    }
}

// Without the fare, or with two yen figures and no label to tell the fare, there is no line and no total.
TEST(TravelTicket, WithoutAFareThereIsNoLineAndNoTotal) {
    std::vector<L> lost = RAIL_PRINTED;
    std::erase_if(lost, [](const L& l) { return l.text.starts_with("票价"); });
    std::vector<L> two_figures = _rail_fare_unlabelled();
    two_figures.push_back({"¥5.00", 250, 800});
    // The yen sign and the first digit read as one full-width comma: no fare, rather than 130.
    std::vector<L> digit_lost = RAIL_PRINTED;
    for (L& l : digit_lost) {
        if (l.text.starts_with("票价")) l.text = "票价：，130.00";
    }
    for (const std::vector<L>& page : {lost, two_figures, digit_lost}) {
        const InvoiceRecord r = _read({"no_fare", RAIL_TICKET, page, {}});
        EXPECT_TRUE(r.items.empty());
        EXPECT_EQ(r.total, std::nullopt);
        EXPECT_EQ(r.invoice_no, RAIL_WANT.invoice_no);
    }
}

}  // namespace
}  // namespace tessavel::parser
