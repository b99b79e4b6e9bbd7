/*
 * Feeds hand-built invoice records to check_records and holds the findings to an exact list of
 * record index, check and note text, order included. A case starts from invoice(), which gives no
 * finding on its own, and with() bends a few fields so that just the named checks should speak.
 * One parameterised body runs the cases of four suites: page arithmetic, records compared across a
 * folder, rates and tax numbers, and plausible dates, parties and amounts. Two plain tests at the
 * end cover findings_of and check_title.
 */
#include "checks/check_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/money.h"

namespace tessavel::checks {
namespace {

using parser::InvoiceRecord;
using parser::LineItem;

// Passed to check_records as the current day, so results do not depend on the clock. It must stay
// later than the fixture's 2024-05-06, or every plain invoice would gain a date_in_future finding.
constexpr CivilDate TODAY{2024, 6, 1};

// A recognised invoice whose page agrees with itself: 1000.00 + 60.00 tax = 1060.00.
InvoiceRecord invoice(std::string file, std::string number = "24312000000012345678") {
    InvoiceRecord r;
    r.file = std::move(file);
    // The default number is shared, so two plain invoices in one case count as copies of each
    // other. Cases that want unrelated records must pass different numbers.
    r.invoice_no = std::move(number);
    r.date = "2024-05-06";
    r.buyer = "甲公司";
    r.seller = "乙公司";
    // The amounts make 600 + 400 = 1000 and the taxes 36 + 24 = 60, matching the sum row below. No
    // rate is set here, so the check of tax against rate stays out of play until a case applies
    // rated.
    r.items = {LineItem{"*信息技术服务*咨询费", "", 600, 36}, LineItem{"*信息技术服务*维护费", "", 400, 24}};
    r.total = 1060;
    r.ok = true;
    // These four figures repeat what the total and the items already say. A case that moves one of
    // them must move the others it depends on, or it will raise findings besides the one it is
    // after.
    r.figures.total_in_figures = 1060;
    r.figures.total_in_words = 1060;
    r.figures.sum_row_amount = 1000;
    r.figures.sum_row_tax = 60;
    return r;
}

// Takes the record by value, changes that copy and returns it, so calls can be nested:
// with(with(invoice(...), rated), ...) applies rated first and the outer change last.
InvoiceRecord with(InvoiceRecord r, const std::function<void(InvoiceRecord&)>& change) {
    change(r);
    return r;
}

// The part of a Finding that a case spells out. The defaulted equality compares all three fields,
// so a changed character in a note fails the case; file and invoice_no are checked separately
// against the record at the index.
struct Expected {
    std::size_t record;
    Check check;
    std::string note;
    bool operator==(const Expected&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, and shows the
// check's title instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{" << e.record << ", " << check_title(e.check) << ", " << e.note << "}";
}

// The index in an expected entry refers to a position in records, counted from 0. An empty
// expected list is a claim too: the records must give no finding at all.
struct CheckCase {
    const char* name;
    std::vector<InvoiceRecord> records;
    std::vector<Expected> expected;
};

// The same name serves as the test's suffix in the suites below, so it must be unique within its
// suite and hold only letters, digits and underscores.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Needs no state of its own: the case arrives through GetParam(), and each suite below
// instantiates the same body with its own list.
class CheckRecords : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckRecords, FindExactlyWhatIsWrongAndChangeNoField) {
    const CheckCase& c = GetParam();
    // A full copy taken before the call, giving the loop at the end something to compare the
    // records with afterwards.
    const std::vector<InvoiceRecord> before = c.records;
    const std::vector<Finding> findings = check_records(c.records, TODAY);
    std::vector<Expected> got;
    // Reduces each finding to the fields of Expected. The file and number are held to the record
    // the index points at, and at() throws on an index past the end, so a wrong index fails the
    // test instead of reading outside the vector.
    for (const Finding& f : findings) {
        got.push_back({f.record, f.check, f.note});
        EXPECT_EQ(f.file, c.records.at(f.record).file);
        EXPECT_EQ(f.invoice_no, c.records.at(f.record).invoice_no);
    }
    // Vector equality covers count and order as well as content, so an additional, missing or
    // reordered finding fails here.
    EXPECT_EQ(got, c.expected);
    // The comparison covers the total, the number of items and the reason; a change to another
    // field would not show up here.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(c.records[i].total, before[i].total);
        EXPECT_EQ(c.records[i].items.size(), before[i].items.size());
        EXPECT_EQ(c.records[i].reason, before[i].reason);
    }
}

// Another grand total, with no page figures that would disagree with it.
const auto total_of = [](double total) {
    // Captures the total by value, because the returned lambda is called after total_of has
    // returned.
    return [total](InvoiceRecord& r) {
        r.total = total;
        r.figures = {};
        // The line taxes have to go as well: with no sum row read, they are added up instead, and
        // 1000 + 60 would be held against the new total and give an amount_plus_tax finding.
        for (LineItem& item : r.items) item.tax.reset();
    };
};

// Changes the amount in words alone and leaves the recorded total at 1060.00, so the difference in
// the note is taken from that: 1600 gives 540.00.
const auto set_words = [](double words) { return [words](InvoiceRecord& r) { r.figures.total_in_words = words; }; };

// One record per case, held against its own figures. Differences up to one cent are let through:
// words of 1060.01 against a total of 1060.00 give nothing, while 1060.02 gives a finding with a
// difference of 0.02.
INSTANTIATE_TEST_SUITE_P(
    PageArithmetic, CheckRecords,
    ::testing::Values(
        CheckCase{"a_page_that_agrees_with_itself", {invoice("a.jpg")}, {}},
        CheckCase{"no_page_figures_read", {with(invoice("a.jpg"), [](auto& r) { r.figures = {}; })}, {}},
        CheckCase{"words_disagree_with_the_total",
                  {with(invoice("a.jpg"), set_words(1600))},
                  {{0, Check::total_vs_words, "价税合计 1,060.00，大写金额 1,600.00，相差 540.00"}}},
        CheckCase{"words_a_cent_off_are_no_finding", {with(invoice("a.jpg"), set_words(1060.01))}, {}},
        CheckCase{"words_disagree_and_the_figures_were_kept_for_a_reason",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            r.figures.total_in_words = 1600;
                            // The note kept with the total is expected at the end of the finding,
                            // in full-width brackets.
                            r.figures.total_note = "小写与合计行相符";
                        })},
                  {{0, Check::total_vs_words, "价税合计 1,060.00，大写金额 1,600.00，相差 540.00（小写与合计行相符）"}}},
        CheckCase{"words_two_cents_off",
                  {with(invoice("a.jpg"), set_words(1060.02))},
                  {{0, Check::total_vs_words, "价税合计 1,060.00，大写金额 1,060.02，相差 0.02"}}},
        CheckCase{"total_taken_from_the_words",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // With the words as the source, the total equals them by construction,
                            // so the finding to expect is total_from_words, which tells the
                            // rejected figures reading of 1.06, and not total_vs_words.
                            r.figures.total_source = parser::TotalSource::words;
                            r.figures.total_in_figures = 1.06;
                            r.figures.total_note = "小写与大写不符，按大写";
                        })},
                  {{0, Check::total_from_words, "价税合计按大写金额 1,060.00 记录，小写读作 1.06（小写与大写不符，按大写）"}}},
        CheckCase{"total_taken_from_the_words_without_figures",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            r.figures.total_source = parser::TotalSource::words;
                            // With no figures reading to quote, the note has to say that the
                            // figures could not be read, in place of an amount.
                            r.figures.total_in_figures.reset();
                        })},
                  {{0, Check::total_from_words, "价税合计按大写金额 1,060.00 记录，小写金额未能读出"}}},
        CheckCase{"items_do_not_add_up_to_the_sum_row",
                  {with(invoice("a.jpg"), [](auto& r) { r.items[1].amount = 40; })},
                  {{0, Check::items_vs_sum_row, "明细金额之和 640.00，合计行金额 1,000.00，相差 360.00"}}},
        CheckCase{"items_in_tenths_add_up_to_the_sum_row",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so an
                            // exact comparison with the sum row would report a difference that is
                            // not on the page.
                            r.items = {LineItem{"甲", "", 0.1}, LineItem{"乙", "", 0.2}};
                            r.figures = {};
                            r.figures.sum_row_amount = 0.3;
                            r.total = 0.3;
                        })},
                  {}},
        CheckCase{"sum_row_tax_does_not_make_the_total",
                  {with(invoice("a.jpg"), [](auto& r) { r.figures.sum_row_tax = 70; })},
                  {{0, Check::amount_plus_tax, "金额 1,000.00 + 税额 70.00，合为 1,070.00，价税合计 1,060.00，相差 10.00"}}},
        CheckCase{"qr_code_differs_from_the_print",
                  {with(invoice("a.jpg"),
                        [](auto& r) { r.figures.qr_note = "发票号码二维码为 12345678，票面读作 12346678，取二维码"; })},
                  {{0, Check::qr_vs_page, "发票号码二维码为 12345678，票面读作 12346678，取二维码"}}},
        CheckCase{"figures_read_another_way_that_the_page_confirms",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // Each reading note becomes a finding of its own, in the order given
                            // and with its text unchanged. The figures themselves still agree, so
                            // nothing else is expected.
                            r.figures.reading_notes = {"价税合计小写读作 1.00，按 1,060.00 记录（与大写金额相符）",
                                                       "第 1 项「*信息技术服务*咨询费」金额读作 60,000.00，按 600.00 记录（与数量 × 单价相符）"};
                        })},
                  {{0, Check::reading_chosen, "价税合计小写读作 1.00，按 1,060.00 记录（与大写金额相符）"},
                   {0, Check::reading_chosen,
                    "第 1 项「*信息技术服务*咨询费」金额读作 60,000.00，按 600.00 记录（与数量 × 单价相符）"}}},
        CheckCase{"items_tax_column_when_the_sum_row_is_not_read",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // With the whole sum row gone, the items' columns stand in for it: 600
                            // + 400 = 1000 and 46 + 24 = 70, which makes 1070 against a total of
                            // 1060.
                            r.figures.sum_row_amount.reset();
                            r.figures.sum_row_tax.reset();
                            r.items[0].tax = 46;
                        })},
                  {{0, Check::amount_plus_tax, "金额 1,000.00 + 税额 70.00，合为 1,070.00，价税合计 1,060.00，相差 10.00"}}},
        CheckCase{"a_tax_column_read_in_part_is_not_summed",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // Only the second item's tax of 24 is left. Adding up a partial column
                            // would give 1000 + 24 = 1024 and a false difference of 36 from the
                            // total, so the check has to stay silent.
                            r.figures.sum_row_tax.reset();
                            r.items[0].tax.reset();
                        })},
                  {}},
        CheckCase{"tax_of_zero_is_a_tax",
                  {with(invoice("a.jpg"), [](auto& r) { r.figures.sum_row_tax = 0; })},
                  {{0, Check::amount_plus_tax, "金额 1,000.00 + 税额 0.00，合为 1,000.00，价税合计 1,060.00，相差 60.00"}}},
        CheckCase{"merged_list_whose_items_do_not_add_up",
                  {with(invoice("a_1.jpg"),
                        [](auto& r) {
                            // Sum row, tax and total are moved together, 1200 + 72 = 1272, so the
                            // invoice page agrees with itself and the only gap is between the
                            // items' 1000 and the list.
                            r.figures.sum_row_amount = 1200;
                            r.figures.sum_row_tax = 72;
                            r.total = 1272;
                            r.figures.total_in_figures = r.figures.total_in_words = 1272;
                            r.goods_list.pages = {"a_2.jpg", "a_3.jpg"};
                            // The items also miss the sum row by 200, but that is the same gap, so
                            // it is told once, as goods_list_sum with the list's pages named, and
                            // not again as items_vs_sum_row.
                            r.goods_list.stated_total = 1200;
                        })},
                  {{0, Check::goods_list_sum, "清单明细之和 1,000.00，清单总计 1,200.00，相差 200.00（a_2.jpg、a_3.jpg）"}}},
        CheckCase{"merged_list_that_adds_up_neither_to_its_total_nor_its_total_to_the_sum_row",
                  {with(invoice("a_1.jpg"),
                        [](auto& r) {
                            r.figures.sum_row_amount = 1200;
                            r.figures.sum_row_tax = 72;
                            r.total = 1272;
                            r.figures.total_in_figures = r.figures.total_in_words = 1272;
                            r.goods_list.pages = {"a_2.jpg"};
                            // Three different sums: items 1000, list 1100, sum row 1200. Each step
                            // of the chain gets its own finding, items to list and list to sum
                            // row, while the direct gap of 200 between items and sum row is not
                            // told.
                            r.goods_list.stated_total = 1100;
                        })},
                  {{0, Check::goods_list_sum, "清单明细之和 1,000.00，清单总计 1,100.00，相差 100.00（a_2.jpg）"},
                   {0, Check::goods_list_vs_sum_row, "清单总计 1,100.00，发票合计行金额 1,200.00，相差 100.00"}}},
        CheckCase{"merged_list_that_does_not_add_up_and_no_sum_row",
                  {with(invoice("a_1.jpg"),
                        [](auto& r) {
                            // Clearing the figures has to come before sum_row_tax is set below, or
                            // the 72 would be wiped out with the rest.
                            r.figures = {};
                            for (LineItem& item : r.items) item.tax.reset();
                            r.total = 1272;
                            // The items' 1000 + 72 = 1072 would miss the total of 1272 by 200.
                            // That gap comes from the incomplete list, which is already told, so
                            // no amount_plus_tax finding may follow.
                            r.figures.sum_row_tax = 72;
                            r.goods_list.pages = {"a_2.jpg"};
                            r.goods_list.stated_total = 1200;
                        })},
                  {{0, Check::goods_list_sum, "清单明细之和 1,000.00，清单总计 1,200.00，相差 200.00（a_2.jpg）"}}},
        CheckCase{"merged_list_that_adds_up_to_another_sum_row",
                  {with(invoice("a_1.jpg"),
                        [](auto& r) {
                            r.figures.sum_row_amount = 1200;
                            r.goods_list.pages = {"a_2.jpg"};
                            // The list agrees with its items at 1000, so the gap to the sum row's
                            // 1200 is told as items_vs_sum_row. The raised sum row also breaks the
                            // total: 1200 + 60 = 1260 against 1060.
                            r.goods_list.stated_total = 1000;
                        })},
                  {{0, Check::items_vs_sum_row, "明细金额之和 1,000.00，合计行金额 1,200.00，相差 200.00"},
                   {0, Check::amount_plus_tax, "金额 1,200.00 + 税额 60.00，合为 1,260.00，价税合计 1,060.00，相差 200.00"}}},
        CheckCase{"merged_list_that_adds_up",
                  {with(invoice("a_1.jpg"),
                        [](auto& r) {
                            r.goods_list.pages = {"a_2.jpg"};
                            r.goods_list.stated_total = 1000;
                        })},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Several records per case, compared by number, code and total. Same number and total make a
// duplicate, told on the later copy and naming the first; same number with other totals is told on
// every record involved. A note lists at most five others and then the full count, so seven
// invoices with seven totals each name five and end in 6.
INSTANTIATE_TEST_SUITE_P(
    Folder, CheckRecords,
    ::testing::Values(
        CheckCase{"an_invoice_twice",
                  {invoice("a.pdf_1.jpg"), invoice("b.jpg", "99"), invoice("a.ofd_1.jpg")},
                  {{2, Check::duplicate, "与 a.pdf_1.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"}}},
        CheckCase{"three_copies_each_name_the_first",
                  {invoice("a.jpg"), invoice("b.jpg"), invoice("c.jpg")},
                  {{1, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"},
                   {2, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"}}},
        CheckCase{"same_number_under_other_codes_is_two_invoices",
                  {with(invoice("a.jpg", "01234567"), [](auto& r) { r.invoice_code = "031001900111"; }),
                   with(invoice("b.jpg", "01234567"), [](auto& r) { r.invoice_code = "031001900222"; })},
                  {}},
        CheckCase{"a_code_printed_on_one_copy_only",
                  {with(invoice("a.jpg", "01234567"), [](auto& r) { r.invoice_code = "031001900111"; }),
                   invoice("b.jpg", "01234567")},
                  {{1, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"}}},
        CheckCase{"totals_a_cent_apart_are_two_readings",
                  {invoice("a.jpg"), with(invoice("b.jpg"), total_of(1060.01))},
                  {{0, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 b.jpg 为 1,060.01"},
                   {1, Check::number_with_other_totals, "本张价税合计 1,060.01，同号的 a.jpg 为 1,060.00"}}},
        CheckCase{"totals_beyond_any_invoice",
                  {with(invoice("a.jpg"), total_of(1e300)), with(invoice("b.jpg"), total_of(1e300))},
                  {{1, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 " + format_money(1e300) + "）"}}},
        CheckCase{"codes_printed_on_some_copies_only",
                  {with(invoice("a.jpg", "01234567"), [](auto& r) { r.invoice_code = "031001900111"; }),
                   with(invoice("b.jpg", "01234567"), [](auto& r) { r.invoice_code = "031001900222"; }),
                   invoice("c.jpg", "01234567"),
                   with(invoice("d.jpg", "01234567"),
                        [](auto& r) {
                            // Applied directly to the record, as with() would do it, so that one
                            // lambda can set both the total and the code. This fourth record
                            // shares its code with a.jpg. The third has no code, so it is matched
                            // with both of them, while b.jpg, under a different code, gets no
                            // finding.
                            total_of(200)(r);
                            r.invoice_code = "031001900111";
                        })},
                  {{0, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 d.jpg 为 200.00"},
                   {2, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"},
                   {2, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 d.jpg 为 200.00"},
                   {3, Check::number_with_other_totals, "本张价税合计 200.00，同号的 a.jpg 为 1,060.00；c.jpg 为 1,060.00"}}},
        CheckCase{"one_number_with_different_totals",
                  {invoice("a.jpg"), with(invoice("b.jpg"), total_of(13.09))},
                  {{0, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 b.jpg 为 13.09"},
                   {1, Check::number_with_other_totals, "本张价税合计 13.09，同号的 a.jpg 为 1,060.00"}}},
        CheckCase{"a_copy_and_another_total",
                  {invoice("a.jpg"), invoice("b.jpg"), with(invoice("c.jpg"), total_of(13.09))},
                  {{0, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 c.jpg 为 13.09"},
                   {1, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"},
                   {1, Check::number_with_other_totals, "本张价税合计 1,060.00，同号的 c.jpg 为 13.09"},
                   {2, Check::number_with_other_totals, "本张价税合计 13.09，同号的 a.jpg 为 1,060.00；b.jpg 为 1,060.00"}}},
        CheckCase{"a_note_names_five_other_totals_and_counts_the_rest",
                  {invoice("a.jpg"), with(invoice("b.jpg"), total_of(1)), with(invoice("c.jpg"), total_of(2)),
                   with(invoice("d.jpg"), total_of(3)), with(invoice("e.jpg"), total_of(4)),
                   with(invoice("f.jpg"), total_of(5)), with(invoice("g.jpg"), total_of(6))},
                  {{0, Check::number_with_other_totals,
                    "本张价税合计 1,060.00，同号的 b.jpg 为 1.00；c.jpg 为 2.00；d.jpg 为 3.00；e.jpg 为 4.00；f.jpg 为 5.00 等 6 张"},
                   {1, Check::number_with_other_totals,
                    "本张价税合计 1.00，同号的 a.jpg 为 1,060.00；c.jpg 为 2.00；d.jpg 为 3.00；e.jpg 为 4.00；f.jpg 为 5.00 等 6 张"},
                   {2, Check::number_with_other_totals,
                    "本张价税合计 2.00，同号的 a.jpg 为 1,060.00；b.jpg 为 1.00；d.jpg 为 3.00；e.jpg 为 4.00；f.jpg 为 5.00 等 6 张"},
                   {3, Check::number_with_other_totals,
                    "本张价税合计 3.00，同号的 a.jpg 为 1,060.00；b.jpg 为 1.00；c.jpg 为 2.00；e.jpg 为 4.00；f.jpg 为 5.00 等 6 张"},
                   {4, Check::number_with_other_totals,
                    "本张价税合计 4.00，同号的 a.jpg 为 1,060.00；b.jpg 为 1.00；c.jpg 为 2.00；d.jpg 为 3.00；f.jpg 为 5.00 等 6 张"},
                   {5, Check::number_with_other_totals,
                    "本张价税合计 5.00，同号的 a.jpg 为 1,060.00；b.jpg 为 1.00；c.jpg 为 2.00；d.jpg 为 3.00；e.jpg 为 4.00 等 6 张"},
                   {6, Check::number_with_other_totals,
                    "本张价税合计 6.00，同号的 a.jpg 为 1,060.00；b.jpg 为 1.00；c.jpg 为 2.00；d.jpg 为 3.00；e.jpg 为 4.00 等 6 张"}}},
        CheckCase{"unrecognised_pages_are_not_checked",
                  {invoice("a.jpg"),
                   with(invoice("b.jpg"),
                        [](auto& r) {
                            // This page shares its number and total with a.jpg and is dated in the
                            // future. Either would be a finding on a recognised invoice, so the
                            // empty result shows that ok = false keeps a record out of both the
                            // single and the cross-record checks.
                            r.ok = false;
                            r.reason = "未识别出明细项目";
                            r.date = "2099-01-01";
                        })},
                  {}},
        CheckCase{"a_list_page_is_checked_within_its_invoice",
                  {invoice("a_1.jpg"), with(invoice("a_2.jpg"), [](auto& r) { r.kind = parser::PageKind::goods_list; })},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The invoice with its items' rates read: 6 % of 600.00 and 400.00.
const auto rated = [](InvoiceRecord& r) {
    // Sets the rate and leaves the tax alone. The fixture's taxes fit it exactly: 600 × 0.06 = 36
    // and 400 × 0.06 = 24.
    for (LineItem& item : r.items) item.rate = 0.06;
};

// Line taxes against their rates and against the sum row, then tax numbers. One misreading is to
// be told once, at its most precise place: a first tax of 63 at 6% also makes the column 87
// instead of 60, yet only the line's own finding is expected.
INSTANTIATE_TEST_SUITE_P(
    WholeInvoice, CheckRecords,
    ::testing::Values(
        CheckCase{"rates_that_hold", {with(invoice("a.jpg"), rated)}, {}},
        CheckCase{"a_line_tax_off_its_rate",
                  {with(with(invoice("a.jpg"), rated), [](auto& r) { r.items[0].tax = 63; })},
                  {{0, Check::line_tax_vs_rate, "第 1 项「*信息技术服务*咨询费」金额 600.00 × 税率 6% 应为税额 36.00，读作 63.00，相差 27.00"}}},
        CheckCase{"a_line_tax_a_cent_off_its_rate_is_rounding",
                  {with(with(invoice("a.jpg"), rated), [](auto& r) { r.items[0].tax = 36.01; })},
                  {}},
        CheckCase{"a_line_tax_two_cents_off_its_rate",
                  {with(with(invoice("a.jpg"), rated), [](auto& r) {
                      r.items[1].tax = 24.02;
                      // The sum row and totals follow the changed tax, 36 + 24.02 = 60.02 and 1000
                      // + 60.02 = 1060.02, so that nothing but the rate check can see the two
                      // cents.
                      r.figures.sum_row_tax = 60.02;
                      r.total = 1060.02;
                      r.figures.total_in_figures = r.figures.total_in_words = 1060.02;
                  })},
                  {{0, Check::line_tax_vs_rate, "第 2 项「*信息技术服务*维护费」金额 400.00 × 税率 6% 应为税额 24.00，读作 24.02，相差 0.02"}}},
        CheckCase{"a_rate_with_a_tenth_of_a_percent",
                  {with(invoice("a.jpg"), [](auto& r) {
                      r.items = {LineItem{"*运输服务*客运", "", 1000, 15}};
                      // 1000 × 0.015 = 15. A rate cut or rounded to whole percents would expect 10
                      // or 20 and report a correct line.
                      r.items[0].rate = 0.015;
                      r.figures.sum_row_tax = 15;
                      r.total = 1015;
                      r.figures.total_in_figures = r.figures.total_in_words = 1015;
                  })},
                  {}},
        CheckCase{"a_rate_without_a_tax_read_is_not_held",
                  {with(with(invoice("a.jpg"), rated), [](auto& r) { r.items[0].tax.reset(); })},
                  {}},
        CheckCase{"line_taxes_that_do_not_add_up_where_no_rate_was_read",
                  {with(invoice("a.jpg"), [](auto& r) { r.items[1].tax = 42; })},
                  {{0, Check::line_taxes_vs_sum_row, "明细税额之和 78.00，合计行税额 60.00，相差 18.00"}}},
        CheckCase{"line_taxes_a_cent_off_the_sum_row", {with(invoice("a.jpg"), [](auto& r) { r.items[1].tax = 24.01; })}, {}},
        CheckCase{"line_taxes_are_not_told_again_when_the_sum_row_does_not_make_the_total",
                  {with(invoice("a.jpg"), [](auto& r) {
                      r.items[1].tax = 42;
                      // The line taxes add up to 36 + 42 = 78, which misses this 70 as well, but
                      // the sum row itself already fails to make the total, and that finding
                      // stands alone.
                      r.figures.sum_row_tax = 70;
                  })},
                  {{0, Check::amount_plus_tax, "金额 1,000.00 + 税额 70.00，合为 1,070.00，价税合计 1,060.00，相差 10.00"}}},
        CheckCase{"line_taxes_are_not_told_again_when_the_amounts_do_not_add_up",
                  {with(invoice("a.jpg"), [](auto& r) {
                      r.items[1].amount = 40;
                      // The tax fits the misread amount, 6% of 40, and brings the column to 38.40
                      // against 60. Only the amounts are told, since the tax gap comes with them.
                      r.items[1].tax = 2.4;
                  })},
                  {{0, Check::items_vs_sum_row, "明细金额之和 640.00，合计行金额 1,000.00，相差 360.00"}}},
        CheckCase{"line_taxes_are_not_told_again_where_a_rate_does_not_hold",
                  {with(with(invoice("a.jpg"), rated), [](auto& r) { r.items[1].tax = 42; })},
                  {{0, Check::line_tax_vs_rate, "第 2 项「*信息技术服务*维护费」金额 400.00 × 税率 6% 应为税额 24.00，读作 42.00，相差 18.00"}}},
        CheckCase{"amount_and_tax_do_not_make_the_total",
                  {with(invoice("a.jpg"), [](auto& r) {
                      r.total = 1160;
                      // Figures and words move with the total, leaving 1000 + 60 = 1060 against
                      // 1160 as the only disagreement.
                      r.figures.total_in_figures = r.figures.total_in_words = 1160;
                  })},
                  {{0, Check::amount_plus_tax, "金额 1,000.00 + 税额 60.00，合为 1,060.00，价税合计 1,160.00，相差 100.00"}}},
        CheckCase{"tax_numbers_whose_check_holds",
                  {with(invoice("a.jpg"), [](auto& r) {
                      // Both are 18 characters long with a matching last character. The misread
                      // cases below alter just that character, and their notes name the H or J
                      // used here as the expected one.
                      r.buyer_tax_id = "91110108MA01ABCD2H";
                      r.seller_tax_id = "91310115MA1K4EFG7J";
                  })},
                  {}},
        CheckCase{"a_sellers_credit_code_misread",
                  {with(invoice("a.jpg"), [](auto& r) { r.seller_tax_id = "91310115MA1K4EFG7K"; })},
                  {{0, Check::tax_id_check_character,
                    "销售方纳税人识别号 91310115MA1K4EFG7K 的校验位不符（按统一社会信用代码，末位应为 J）"}}},
        CheckCase{"a_persons_resident_number_holds", {with(invoice("a.jpg"), [](auto& r) { r.buyer_tax_id = "11010519491231002X"; })}, {}},
        CheckCase{"eighteen_digits_that_are_neither",
                  {with(invoice("a.jpg"), [](auto& r) { r.buyer_tax_id = "110105194912310021"; })},
                  {{0, Check::tax_id_check_character,
                    "购买方纳税人识别号 110105194912310021 的校验位不符（按统一社会信用代码，末位应为 B）"}}},
        CheckCase{"a_number_with_marks_no_code_holds",
                  {with(invoice("a.jpg"), [](auto& r) { r.buyer_tax_id = "9131011]MA1K4EFG7]"; })},
                  {{0, Check::tax_id_check_character, "购买方纳税人识别号 9131011]MA1K4EFG7] 的校验位不符"}}},
        CheckCase{"older_numbers_carry_no_check",
                  {with(invoice("a.jpg"), [](auto& r) {
                      // These have 15 and 20 characters, not 18. The second starts with the
                      // resident number that passes above, followed by two more digits, and must
                      // not be judged as an 18-character code.
                      r.buyer_tax_id = "310104631234567";
                      r.seller_tax_id = "11010519491231002X01";
                  })},
                  {}},
        CheckCase{"both_numbers_fail_buyer_first_then_the_zero_item",
                  {with(invoice("a.jpg"), [](auto& r) {
                      r.buyer_tax_id = "91110108MA01ABCD2J";
                      r.seller_tax_id = "91310115MA1K4EFG7K";
                      // Added as the third item, which is the number the note shows, counting from
                      // 1. Its finding comes last although the item stands on the page before any
                      // tax number is checked.
                      r.items.push_back(LineItem{"*运输服务*运费", "1", 0, 0});
                  })},
                  {{0, Check::tax_id_check_character,
                    "购买方纳税人识别号 91110108MA01ABCD2J 的校验位不符（按统一社会信用代码，末位应为 H）"},
                   {0, Check::tax_id_check_character,
                    "销售方纳税人识别号 91310115MA1K4EFG7K 的校验位不符（按统一社会信用代码，末位应为 J）"},
                   {0, Check::zero_item_amount, "第 3 项「*运输服务*运费」金额为 0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the date as text so that cases can pass impossible or empty ones. The lambda keeps only
// the pointer, which stays valid because the callers pass string literals.
const auto on = [](const char* date) { return [date](InvoiceRecord& r) { r.date = date; }; };

// Both date limits are inclusive: 2024-06-01 passes as today and 2000-01-01 as the earliest day,
// while the day beyond either limit is a finding. Text that names no calendar day is told as such,
// but an empty date gives nothing, as there is no reading to doubt.
INSTANTIATE_TEST_SUITE_P(
    Plausibility, CheckRecords,
    ::testing::Values(
        CheckCase{"issued_today", {with(invoice("a.jpg"), on("2024-06-01"))}, {}},
        CheckCase{"issued_tomorrow",
                  {with(invoice("a.jpg"), on("2024-06-02"))},
                  {{0, Check::date_in_future, "开票日期 2024-06-02 晚于今天（2024-06-01）"}}},
        CheckCase{"first_day_of_2000", {with(invoice("a.jpg"), on("2000-01-01"))}, {}},
        CheckCase{"last_day_of_1999",
                  {with(invoice("a.jpg"), on("1999-12-31"))},
                  {{0, Check::date_before_2000, "开票日期 1999-12-31 早于 2000 年"}}},
        CheckCase{"leap_day", {with(invoice("a.jpg"), on("2024-02-29"))}, {}},
        CheckCase{"no_such_leap_day",
                  {with(invoice("a.jpg"), on("2023-02-29"))},
                  {{0, Check::date_not_calendar, "开票日期「2023-02-29」不是日历上的日期"}}},
        CheckCase{"month_thirteen",
                  {with(invoice("a.jpg"), on("2023-13-01"))},
                  {{0, Check::date_not_calendar, "开票日期「2023-13-01」不是日历上的日期"}}},
        CheckCase{"full_width_year", {with(invoice("a.jpg"), on("２０２４-05-06"))}, {}},
        CheckCase{"no_date_read", {with(invoice("a.jpg"), on(""))}, {}},
        CheckCase{"buyer_is_the_seller",
                  {with(invoice("a.jpg"), [](auto& r) { r.seller = "甲公司"; })},
                  {{0, Check::buyer_is_seller, "购买方和销售方都是「甲公司」"}}},
        CheckCase{"neither_party_read",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // Two empty names are equal, so a bare comparison would report the
                            // buyer as the seller whenever neither was read.
                            r.buyer.clear();
                            r.seller.clear();
                        })},
                  {}},
        CheckCase{"an_item_of_zero",
                  {with(invoice("a.jpg"),
                        [](auto& r) {
                            // An amount and tax of 0 leave the sums at 1000 and 60, so no
                            // arithmetic check notices this item and it needs a check of its own.
                            r.items.push_back(LineItem{"*运输服务*运费", "1", 0, 0});
                        })},
                  {{0, Check::zero_item_amount, "第 3 项「*运输服务*运费」金额为 0"}}},
        CheckCase{"an_item_of_a_cent", {with(invoice("a.jpg"), [](auto& r) {
                                           // One cent is the smallest amount that is not zero, so
                                           // it must not be caught. The figures below follow it:
                                           // 1000.01 + 60 = 1060.01.
                                           r.items.push_back(LineItem{"零头", "", 0.01, 0});
                                           r.figures.sum_row_amount = 1000.01;
                                           r.total = 1060.01;
                                           r.figures.total_in_figures = r.figures.total_in_words = 1060.01;
                                       })},
                  {}},
        CheckCase{"several_findings_in_the_order_of_the_checks",
                  {invoice("a.jpg"),
                   with(invoice("b.jpg"),
                        [](auto& r) {
                            // The fields are set in a different order from the expected findings,
                            // which follow the checks: page arithmetic, duplicate, date, then
                            // parties. The duplicate comes from the number shared with a.jpg,
                            // which itself gets no finding.
                            r.date = "2030-01-01";
                            r.seller = r.buyer;
                            r.figures.total_in_words = 1600;
                        })},
                  {{1, Check::total_vs_words, "价税合计 1,060.00，大写金额 1,600.00，相差 540.00"},
                   {1, Check::duplicate, "与 a.jpg 是同一张发票（发票号码相同，价税合计同为 1,060.00）"},
                   {1, Check::date_in_future, "开票日期 2030-01-01 晚于今天（2024-06-01）"},
                   {1, Check::buyer_is_seller, "购买方和销售方都是「甲公司」"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindingsOf, TheFindingsOfOneRecord) {
    // The numbers all differ, so no duplicate finding mixes in. Records 1 and 3 have one fault
    // each, and 0 and 2 have none, which puts a clean record before and between the faulty ones.
    const std::vector<InvoiceRecord> records{invoice("a.jpg"), with(invoice("b.jpg", "1"), on("2030-01-01")),
                                             invoice("c.jpg", "2"), with(invoice("d.jpg", "3"), set_words(1))};
    const std::vector<Finding> findings = check_records(records, TODAY);
    EXPECT_TRUE(findings_of(findings, 0).empty());
    // ASSERT stops the test here if the result is empty, because the next line reads element 0.
    ASSERT_EQ(findings_of(findings, 1).size(), 1u);
    EXPECT_EQ(findings_of(findings, 1)[0].check, Check::date_in_future);
    EXPECT_TRUE(findings_of(findings, 2).empty());
    ASSERT_EQ(findings_of(findings, 3).size(), 1u);
    EXPECT_EQ(findings_of(findings, 3)[0].file, "d.jpg");
    // Index 4 is one past the last record and must give an empty result like any record without
    // findings.
    EXPECT_TRUE(findings_of(findings, 4).empty());
}

TEST(CheckTitles, EveryCheckHasItsOwnName) {
    std::vector<std::string_view> titles;
    // Walks the enumerators by value, which covers them all only while they run from 0 without
    // gaps and zero_item_amount is the last. A check declared after it needs this bound moved.
    for (int c = 0; c <= static_cast<int>(Check::zero_item_amount); ++c) {
        const std::string_view title = check_title(static_cast<Check>(c));
        EXPECT_FALSE(title.empty()) << c;
        // Counted before the title is added, so a title is compared with the earlier ones and
        // never with itself.
        EXPECT_EQ(std::count(titles.begin(), titles.end(), title), 0) << title;
        titles.push_back(title);
    }
}

}  // namespace
}  // namespace tessavel::checks
