#include "parser/missed_quantities.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "page_lines.h"

namespace {

using namespace tessavel::parser;
using fixtures::L;
using fixtures::page;

struct QuantitiesCase {
    const char* name;
    std::vector<L> body;
    bool qty_heading;
    std::vector<std::string> quantities;
    std::size_t notes;
};
void PrintTo(const QuantitiesCase& c, std::ostream* os) { *os << c.name; }

class MissedQuantitiesTest : public ::testing::TestWithParam<QuantitiesCase> {};

TEST_P(MissedQuantitiesTest, WorksOutTheLostQuantities) {
    const QuantitiesCase& c = GetParam();
    std::vector<L> lines = {{"项目名称", 100, 100}, {"单价", 550, 100}, {"金额", 700, 100}};
    if (c.qty_heading) lines.push_back({"数量", 400, 100});
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    lines.push_back({"合计", 100, 300});
    ItemTable table = _read_item_table(page(lines));
    fill_missed_quantities(table);
    std::vector<std::string> quantities;
    for (const LineItem& item : table.items) quantities.push_back(item.qty);
    EXPECT_EQ(quantities, c.quantities);
    EXPECT_EQ(table.reading_notes.size(), c.notes);
}

// The detector missed the lone figures of the quantity column: the amount over the unit price,
// a whole number to the cent, is the quantity; a ratio that is none, a quantity read, a table
// without a quantity column or a line without a unit price keep the quantity as read.
INSTANTIATE_TEST_SUITE_P(Cases, MissedQuantitiesTest, ::testing::ValuesIn(std::vector<QuantitiesCase>{
    {"WholeRatioIsTheQuantity",
     {{"化验费", 100, 150}, {"402.63", 550, 150}, {"3,623.67", 700, 150}, {"诊察费", 100, 200}, {"715.57", 550, 200},
      {"715.57", 700, 200}},
     true, {"9", "1"}, 2},
    {"RatioNotWhole", {{"餐费", 100, 150}, {"13.74", 550, 150}, {"813.41", 700, 150}}, true, {""}, 0},
    {"RatioOffByACent", {{"纸", 100, 150}, {"33.33", 550, 150}, {"100.00", 700, 150}}, true, {""}, 0},
    {"QuantityReadStays", {{"纸", 100, 150}, {"7", 400, 150}, {"2.00", 550, 150}, {"4.00", 700, 150}}, true, {"7"}, 0},
    {"NoQuantityColumn", {{"纸", 100, 150}, {"2.00", 550, 150}, {"4.00", 700, 150}}, false, {""}, 0},
    {"NoUnitPrice", {{"纸", 100, 150}, {"4.00", 700, 150}}, true, {""}, 0},
    {"ZeroAmount", {{"赠品", 100, 150}, {"2.00", 550, 150}, {"0.00", 700, 150}}, true, {""}, 0},
}), ::testing::PrintToStringParamName());

TEST(MissedQuantitiesNoteTest, NamesTheLineAndTheQuantity) {
    ItemTable table;
    table.qty_column = true;
    table.items.push_back({"*办公用品*打印纸", "3", 30, std::nullopt, "", "", 10.0, std::nullopt, std::nullopt});
    table.items.push_back({"*办公用品*签字笔", "", 40, std::nullopt, "", "", 20.0, std::nullopt, std::nullopt});
    fill_missed_quantities(table);
    EXPECT_EQ(table.items[1].qty, "2");
    EXPECT_EQ(table.reading_notes, std::vector<std::string>{"第 2 项「*办公用品*签字笔」数量未读出，按 2 记录（金额 ÷ 单价）"});
}

}  // namespace
