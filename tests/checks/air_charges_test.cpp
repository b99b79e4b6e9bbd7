// An air itinerary's 合计 holds its fare, fuel surcharge, development fund and VAT: its own sum,
// told where all four were read, instead of amount plus tax.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks/check_records.h"
#include "parser/invoice_types.h"

namespace tessavel::checks {
namespace {

using parser::InvoiceRecord;

// 1020.00 + 40.00 + 50.00 + 91.80 = 1201.80.
InvoiceRecord _itinerary() {
    InvoiceRecord r;
    r.file = "air.jpg";
    r.invoice_no = "26770005194159695404";
    r.invoice_type = std::string(parser::AIR_ITINERARY);
    r.date = "2026-11-13";
    r.buyer = "甲公司";
    parser::LineItem fare{"广州白云—成都天府 HU1482 2026-11-09 06:20", "1", 1020, 91.8};
    fare.rate = 0.09;
    r.items = {fare};
    r.total = 1201.8;
    r.figures.fuel_surcharge = 40;
    r.figures.development_fund = 50;
    r.ok = true;
    return r;
}

struct AirCase {
    const char* name;
    std::function<void(InvoiceRecord&)> change;
    std::vector<std::string> notes;  ///< the findings' notes, all of the air sum
};
void PrintTo(const AirCase& c, std::ostream* os) { *os << c.name; }

class AirCharges : public ::testing::TestWithParam<AirCase> {};

TEST_P(AirCharges, TheTotalHoldsEveryCharge) {
    InvoiceRecord r = _itinerary();
    GetParam().change(r);
    std::vector<std::string> notes;
    for (const Finding& f : check_records({r}, CivilDate{2027, 1, 1})) {
        EXPECT_EQ(f.check, Check::air_charges_vs_total) << f.note;
        notes.push_back(f.note);
    }
    EXPECT_EQ(notes, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Records, AirCharges,
    ::testing::Values(
        AirCase{"agrees", [](InvoiceRecord&) {}, {}},
        AirCase{"total_misread",
                [](InvoiceRecord& r) { r.total = 1210.8; },
                {"票价 1,020.00 + 燃油附加费 40.00 + 民航发展基金 50.00 + 税额 91.80，合为 1,201.80，合计 1,210.80，相差 9.00"}},
        AirCase{"fund_not_read", [](InvoiceRecord& r) { r.figures.development_fund.reset(); }, {}},
        AirCase{"tax_not_read", [](InvoiceRecord& r) { r.items[0].tax.reset(); }, {}}),
    ::testing::PrintToStringParamName());

// A railway ticket's fare is its total and carries no tax: nothing to add up.
TEST(AirCharges, ARailwayTicketHasNoneToAdd) {
    InvoiceRecord r = _itinerary();
    r.invoice_type = std::string(parser::RAIL_TICKET);
    r.items[0].tax.reset();
    r.items[0].rate.reset();
    r.figures = {};
    r.total = 1020;
    EXPECT_TRUE(check_records({r}, CivilDate{2027, 1, 1}).empty());
}

}  // namespace
}  // namespace tessavel::checks
