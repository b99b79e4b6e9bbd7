// The rules that join list pages to their invoices, on records made here.

#include "run/goods_list_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parser/reasons.h"
#include "run/run_end.h"
#include "run/status_texts.h"

namespace tessavel::run {
namespace {

using parser::InvoiceRecord;
using parser::LineItem;
using parser::PageKind;

// Without items the record is made as a failed one, with ok false and the reason NO_ITEMS, which
// is the state a merged list has to repair. The total of 113 is the same for each invoice.
InvoiceRecord invoice(std::string file, std::string no, std::vector<LineItem> items, std::string code = "") {
    InvoiceRecord r;
    r.file = std::move(file);
    r.invoice_no = std::move(no);
    r.invoice_code = std::move(code);
    r.total = 113;
    r.items = std::move(items);
    r.ok = !r.items.empty();
    if (!r.ok) r.reason = parser::NO_ITEMS;
    return r;
}

// The page starts out with the reason for an unmatched list, so a page the merge passes over
// already has its final state. `subtotal` is the sum row of this page alone; `total` is the grand
// total of the whole list, and either may be absent.
InvoiceRecord list_page(std::string file, std::string no, std::vector<LineItem> items,
                        std::optional<double> subtotal, std::optional<double> total = std::nullopt,
                        std::string code = "") {
    InvoiceRecord r;
    r.file = std::move(file);
    r.invoice_no = std::move(no);
    r.invoice_code = std::move(code);
    r.items = std::move(items);
    r.kind = PageKind::goods_list;
    r.figures.sum_row_amount = subtotal;
    r.goods_list.stated_total = total;
    r.reason = parser::GOODS_LIST_UNMATCHED;
    return r;
}

// The pointer line stands for the whole list: its 100 equals A, B and C together, 30 + 50 + 20.
// The page subtotals used below follow from the same amounts, 80 for A with B and 20 for C.
const LineItem POINTER{"（详见销货清单）", "", 100};
const LineItem A{"*五金*扳手", "2", 30};
const LineItem B{"*五金*螺钉", "10", 50};
const LineItem C{"*五金*合页", "4", 20};

// Takes the item by value, so the unnumbered constants keep their default seq and can serve as
// lines whose number was not read.
LineItem numbered(LineItem item, int seq) {
    item.seq = seq;
    return item;
}
const LineItem A1 = numbered(A, 1), B2 = numbered(B, 2), C3 = numbered(C, 3);

// The expectations on items, pages and total look at records[0], so the invoice has to come first
// in `records`, even where the list's file name sorts before it.
struct MergeCase {
    std::string name;
    std::vector<InvoiceRecord> records;
    std::vector<std::string> items;           ///< names of the first record's items after the merge
    std::vector<std::string> pages;           ///< its goods_list.pages
    // The printed grand total where a page has one, otherwise the sum of the page subtotals; empty
    // when neither was read.
    std::optional<double> stated_total;       ///< its goods_list.stated_total
    // An empty string marks a record that was not merged, as the invoice itself.
    std::vector<std::string> merged_into;     ///< merged_into of every record, in order
    int unrecognised = 0;
};

class GoodsListMerge : public ::testing::TestWithParam<MergeCase> {};

std::vector<std::string> names(const std::vector<LineItem>& items) {
    std::vector<std::string> out;
    for (const LineItem& i : items) out.push_back(i.name);
    return out;
}

TEST_P(GoodsListMerge, JoinsPagesToTheirInvoice) {
    const MergeCase& c = GetParam();
    // The merge rewrites the records in place and the parameter is const, so it works on a copy.
    std::vector<InvoiceRecord> records = c.records;
    merge_goods_lists(records);
    EXPECT_EQ(names(records[0].items), c.items);
    EXPECT_EQ(records[0].goods_list.pages, c.pages);
    EXPECT_EQ(records[0].goods_list.stated_total, c.stated_total);
    std::vector<std::string> merged;
    for (const InvoiceRecord& r : records) merged.push_back(r.merged_into);
    EXPECT_EQ(merged, c.merged_into);
    // A merged page is not ok either, yet it must not count as unrecognised; a list page that
    // found no invoice does.
    EXPECT_EQ(std::count_if(records.begin(), records.end(), is_unrecognised), c.unrecognised);
    // Holds for invoices and list pages alike: a record has a reason exactly when it is not ok.
    for (const InvoiceRecord& r : records) EXPECT_EQ(r.ok, r.reason.empty()) << r.file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodsListMerge,
    ::testing::Values(
        MergeCase{"pointer_replaced_by_two_pages_in_order",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A, B}, 80),
                   list_page("f_3.jpg", "123", {C}, 20, 100)},
                  {A.name, B.name, C.name},
                  {"f_2.jpg", "f_3.jpg"},
                  100,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"subtotals_add_up_without_a_grand_total",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A, B}, 80),
                   list_page("f_3.jpg", "123", {C}, 20)},
                  {A.name, B.name, C.name},
                  {"f_2.jpg", "f_3.jpg"},
                  100,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"list_read_before_its_invoice",
                  {invoice("b.jpg", "123", {POINTER}), list_page("a.jpg", "123", {A}, 30, 30)},
                  {A.name},
                  {"a.jpg"},
                  30,
                  {"", "b.jpg"},
                  0},
        MergeCase{"other_number_stays_unrecognised",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("g_2.jpg", "999", {A}, 30)},
                  {POINTER.name},
                  {},
                  std::nullopt,
                  {"", ""},
                  1},
        MergeCase{"codes_that_differ_do_not_match",
                  {invoice("f_1.jpg", "123", {POINTER}, "011002300111"),
                   list_page("f_2.jpg", "123", {A}, 30, std::nullopt, "011002300222")},
                  {POINTER.name},
                  {},
                  std::nullopt,
                  {"", ""},
                  1},
        MergeCase{"code_printed_on_one_side_only_matches",
                  {invoice("f_1.jpg", "123", {POINTER}, "011002300111"), list_page("f_2.jpg", "123", {A}, 30)},
                  {A.name},
                  {"f_2.jpg"},
                  30,
                  {"", "f_1.jpg"},
                  0},
        MergeCase{"invoice_without_items_is_completed",
                  {invoice("f_1.jpg", "123", {}), list_page("f_2.jpg", "123", {A, B}, std::nullopt)},
                  {A.name, B.name},
                  {"f_2.jpg"},
                  std::nullopt,
                  {"", "f_1.jpg"},
                  0},
        MergeCase{"pages_read_out_of_order_follow_their_numbers",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_3.jpg", "123", {C3}, 20, 100),
                   list_page("f_2.jpg", "123", {A1, B2}, 80)},
                  {A.name, B.name, C.name},
                  {"f_3.jpg", "f_2.jpg"},
                  100,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"same_page_twice_taken_once",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A1, B2}, 80),
                   list_page("g_2.jpg", "123", {A1, B2}, 80)},
                  {A.name, B.name},
                  {"f_2.jpg", "g_2.jpg"},
                  80,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"unnumbered_page_twice_taken_once",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A, B}, 80),
                   list_page("g_2.jpg", "123", {A, B}, 80)},
                  {A.name, B.name},
                  {"f_2.jpg", "g_2.jpg"},
                  80,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"line_read_on_two_pages_taken_once",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A1, B2}, 80),
                   list_page("f_3.jpg", "123", {B2, C3}, 20, 100)},
                  {A.name, B.name, C.name},
                  {"f_2.jpg", "f_3.jpg"},
                  100,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"line_without_its_number_stays_after_the_one_before",
                  {invoice("f_1.jpg", "123", {POINTER}), list_page("f_3.jpg", "123", {C3}, 20, 100),
                   list_page("f_2.jpg", "123", {A1, B}, 80)},
                  {A.name, B.name, C.name},
                  {"f_3.jpg", "f_2.jpg"},
                  100,
                  {"", "f_1.jpg", "f_1.jpg"},
                  0},
        MergeCase{"list_without_number_is_never_merged",
                  {invoice("f_1.jpg", "", {POINTER}), list_page("f_2.jpg", "", {A}, 30)},
                  {POINTER.name},
                  {},
                  std::nullopt,
                  {"", ""},
                  1}),
    [](const auto& info) { return info.param.name; });

// The invoice starts as failed for want of items, and the list page supplies them.
TEST(GoodsListMerge, CompletedInvoiceIsRecognisedAndListPagesShowWhereTheyWent) {
    std::vector<InvoiceRecord> records{invoice("f_1.jpg", "123", {}), list_page("f_2.jpg", "123", {A}, 30)};
    // The result holds the indexes of the records the merge changed, here the invoice as well as
    // its list page.
    EXPECT_EQ(merge_goods_lists(records), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(records[0].ok);
    EXPECT_EQ(records[0].reason, "");
    // Column 7 of the row is the status text, which tells a merged page from a failed one; the
    // reason then names the invoice it went to.
    EXPECT_EQ(row_values(records[1])[7], "已并入发票");
    EXPECT_EQ(records[1].reason, "销货清单：已并入发票 f_1.jpg");
    EXPECT_EQ(merged_list_pages(records), 1);
}

// Four records come down to one success and one failure: pages f_2.jpg and f_3.jpg are mentioned
// with their invoice and counted in neither number, while x.jpg has the number 777, which no
// invoice here carries.
TEST(GoodsListMerge, ClosingLinesCountMergedPagesWithTheirInvoice) {
    std::vector<InvoiceRecord> records{invoice("f_1.jpg", "123", {POINTER}), list_page("f_2.jpg", "123", {A}, 30),
                                       list_page("f_3.jpg", "123", {B}, 50), list_page("x.jpg", "777", {C}, 20)};
    merge_goods_lists(records);
    prepare::PrepareResult prep;
    // The 1 after `records` is the number of files copied to the unknown folder, which the first
    // line repeats at its end.
    const auto lines = written_lines("/tmp/w", prep, records, 1, excel_out::ExportInfo{1, 2, 113}, 0);
    EXPECT_EQ(lines.front(), "识别完成：成功 1 张（清单 2 页已并入发票），未识别 1 张（已复制到「未识别」文件夹 1 张）。");
}

}  // namespace
}  // namespace tessavel::run
