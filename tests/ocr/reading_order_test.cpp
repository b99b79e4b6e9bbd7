/*
 * Hands `sort_reading_order` boxes in scrambled order and compares their texts once it has sorted
 * them in place. `_box` builds upright rectangles with corners clockwise from the top left, and
 * `_texts` keeps only the strings.
 */
#include "ocr/reading_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessavel::ocr {
namespace {

Detection _box(double left, double top, double width, double height, const char* text) {
    return {{{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}, text, 1.0};
}

std::vector<std::string> _texts(const std::vector<Detection>& ds) {
    std::vector<std::string> out;
    for (const auto& d : ds) out.push_back(d.text);
    return out;
}

// The first row's tops are 100, 98 and 104 from left to right, so sorting by top alone would put
// the box at 98 first.
TEST(ReadingOrder, RowsTopToBottomThenLeftToRight) {
    // A row whose boxes differ a little in height and position still reads left to right.
    std::vector<Detection> ds = {_box(600, 104, 200, 30, "金额"), _box(50, 300, 100, 30, "合计"),
                                 _box(50, 100, 200, 36, "项目名称"), _box(300, 98, 150, 30, "数量"),
                                 _box(50, 150, 200, 30, "*服务*费")};
    sort_reading_order(ds);
    EXPECT_EQ(_texts(ds), (std::vector<std::string>{"项目名称", "数量", "金额", "*服务*费", "合计"}));
}

TEST(ReadingOrder, NextLineIsNotPulledIntoRow) {
    std::vector<Detection> ds = {_box(500, 130, 100, 30, "下"), _box(50, 100, 100, 30, "上")};
    sort_reading_order(ds);
    EXPECT_EQ(_texts(ds), (std::vector<std::string>{"上", "下"}));
}

}  // namespace
}  // namespace tessavel::ocr
