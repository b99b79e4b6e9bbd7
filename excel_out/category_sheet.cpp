/*
 * Adds up the invoices by month, by seller and by tax rate, lays the three sections out on a sheet
 * and later compares their totals with sums read from the saved workbook. Each section builder
 * spreads the records over special and other groups and keeps a running total beside them.
 * write_category_sheet returns where the totals stand, which check_category_sums needs once the
 * file is saved. Months and sellers draw on invoice-level figures, rates on the line items, so the
 * sections' totals may differ from one another.
 */
#include "excel_out/category_sheet.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "common/error.h"
#include "common/money.h"
#include "excel_out/sheet_columns.h"
#include "parser/invoice_types.h"

namespace tessavel::excel_out {

namespace {

using parser::InvoiceRecord;

constexpr std::string_view NO_DATE = "（无开票日期）";
constexpr std::string_view NO_SELLER = "（无销售方）";
constexpr std::string_view NO_RATE = "（无税率）";
constexpr std::size_t MONTH_CHARS = 7;  // "2024-05"

// The count is a double like the money, so that it goes into a cell and compares with a sum read
// back without a conversion.
struct Sums {
    double count = 0;
    double amount = 0;
    double tax = 0;
    double total = 0;

    void add(double a, double t, double whole) {
        count += 1;
        amount += a;
        tax += t;
        total += whole;
    }
};

struct Group {
    std::string key;
    double order = 0;  // the sort key of groups that do not sort by their text
    Sums sums;
};

// One kind of invoice's groups of a section, in the order they were first met.
struct Groups {
    std::vector<Group> list;
    // Positions in the list as it was filled. The sorts reorder the list without updating them, so
    // at() must not be called after a sort.
    std::map<std::string, std::size_t> index;

    // Gives the sums of the key's group, adding the group at the end when the key is new; for a
    // known key the order passed in is ignored. The reference holds only until the next call,
    // since a growing list may move its groups.
    Sums& at(const std::string& key, double order) {
        const auto [it, added] = index.try_emplace(key, list.size());
        if (added) list.push_back({key, order, {}});
        return list[it->second].sums;
    }
};

struct Section {
    std::string_view name;
    Groups special;
    Groups other;
    Sums total;  // summed in the order the detail sheets hold the values, so that it reads back the same

    Groups& of(const InvoiceRecord& record) { return parser::is_special_invoice(record.invoice_type) ? special : other; }
};

std::string _month(const std::string& date) {
    // Only the length and the dash at index 4 are tested: "2024-05-17" gives "2024-05", while
    // "2024-5" is too short and counts as undated.
    const bool dated = date.size() >= MONTH_CHARS && date[4] == '-';
    return dated ? date.substr(0, MONTH_CHARS) : std::string(NO_DATE);
}

Section _by_month(const std::vector<InvoiceRecord>& records) {
    Section s{BY_MONTH, {}, {}, {}};
    for (const InvoiceRecord& r : records) {
        // A missing figure counts as zero, but the record still adds one to the count, which has
        // to match the number of record rows in the summary.
        const double amount = r.figures.sum_row_amount.value_or(0);
        const double tax = r.figures.sum_row_tax.value_or(0);
        const double total = r.total.value_or(0);
        // The order of 0 plays no part here, because months are sorted by their text.
        s.of(r).at(_month(r.date), 0).add(amount, tax, total);
        s.total.add(amount, tax, total);
    }
    for (Groups* g : {&s.special, &s.other}) {
        // "（无开票日期）" sorts after every digit, so text order puts it last.
        std::stable_sort(g->list.begin(), g->list.end(), [](const Group& a, const Group& b) { return a.key < b.key; });
    }
    return s;
}

Section _by_seller(const std::vector<InvoiceRecord>& records) {
    Section s{BY_SELLER, {}, {}, {}};
    for (const InvoiceRecord& r : records) {
        const double amount = r.figures.sum_row_amount.value_or(0);
        const double tax = r.figures.sum_row_tax.value_or(0);
        const double total = r.total.value_or(0);
        // Sellers are matched by their exact text, so two spellings of one name form two groups.
        s.of(r).at(r.seller.empty() ? std::string(NO_SELLER) : r.seller, 0).add(amount, tax, total);
        s.total.add(amount, tax, total);
    }
    return s;
}

Section _by_rate(const std::vector<InvoiceRecord>& records) {
    Section s{BY_RATE, {}, {}, {}};
    // Amounts and taxes are summed apart and joined once at the end, the way check_category_sums
    // joins the two column sums of the detail sheet. Adding amount + tax line by line could end in
    // a slightly different double.
    double amounts = 0;
    double taxes = 0;
    for (const InvoiceRecord& r : records) {
        for (const parser::LineItem& item : r.items) {
            const double tax = item.tax.value_or(0);
            // Rates that format to the same text share a group, and the first of them sets its
            // place in the order.
            const std::string key = item.rate ? format_rate(*item.rate) : std::string(NO_RATE);
            // Negating the rate lets an ascending sort put high rates first: 0.13 sorts as -0.13,
            // ahead of 0.06 as -0.06, and the 1 for a missing rate comes after both.
            s.of(r).at(key, item.rate ? -*item.rate : 1).add(item.amount, tax, item.amount + tax);
            s.total.count += 1;
            amounts += item.amount;
            taxes += tax;
        }
    }
    s.total.amount = amounts;
    s.total.tax = taxes;
    s.total.total = amounts + taxes;
    for (Groups* g : {&s.special, &s.other}) {
        std::stable_sort(g->list.begin(), g->list.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
    }
    return s;
}

void _write(WorkbookWriter& writer, lxw_worksheet* sheet, int row, std::string_view section, std::string_view kind,
            std::string_view group, const Sums& sums, RowKind row_kind) {
    // Rounding happens only here, on full-precision sums, so a subtotal can differ by a cent from
    // the groups as shown: two groups of 1.004 show 1.00 each, and their subtotal 2.01.
    const std::array<CellValue, CATEGORY_COLUMNS.size()> values{
        section, kind, group, sums.count, round2(sums.amount), round2(sums.tax), round2(sums.total)};
    write_row(writer, sheet, row, CATEGORY_COLUMNS, values, row_kind, CATEGORY_SHEET);
}

// The kind's groups and their 小计; nothing for a kind without invoices.
int _write_kind(WorkbookWriter& writer, lxw_worksheet* sheet, int row, const Section& s, std::string_view kind,
                const Groups& groups) {
    // The row comes back unchanged, so whatever is written next takes it and no gap appears.
    if (groups.list.empty()) return row;
    Sums subtotal;
    for (const Group& g : groups.list) {
        _write(writer, sheet, row++, s.name, kind, g.key, g.sums, RowKind::body);
        subtotal.count += g.sums.count;
        subtotal.amount += g.sums.amount;
        subtotal.tax += g.sums.tax;
        subtotal.total += g.sums.total;
    }
    _write(writer, sheet, row++, s.name, kind, SUBTOTAL, subtotal, RowKind::total);
    return row;
}

struct Totals {
    double count, amount, tax, total;
};

// Both sides are rounded because the cell holds a rounded value and the source is a raw sum of
// doubles: 10.5 written against 10.499999999 passes.
void _expect(std::string_view section, std::string_view what, double written, double source, std::string_view sheet) {
    if (round2(written) == round2(source)) return;
    throw ExcelError("「" + std::string(CATEGORY_SHEET) + "」中" + std::string(section) + "的" + std::string(what) + " " +
                     format_money(written) + " 与「" + std::string(sheet) + "」的 " + format_money(source) + " 不符");
}

}  // namespace

std::vector<SectionTotal> write_category_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                                               const std::vector<InvoiceRecord>& records) {
    write_header(writer, sheet, CATEGORY_COLUMNS);
    std::vector<SectionTotal> totals;
    // Row 0 holds the header.
    int row = 1;
    for (const Section& s : {_by_month(records), _by_seller(records), _by_rate(records)}) {
        if (!totals.empty()) ++row;  // a blank row between sections
        row = _write_kind(writer, sheet, row, s, SPECIAL_KIND, s.special);
        row = _write_kind(writer, sheet, row, s, OTHER_KIND, s.other);
        // Noted before the increment below, so it is the total's own row and not the one after it.
        totals.push_back({s.name, row});
        _write(writer, sheet, row++, s.name, SECTION_TOTAL, {}, s.total, RowKind::total);
    }
    return totals;
}

void check_category_sums(const WorkbookReader& saved, const std::vector<SectionTotal>& totals, int tickets, int details) {
    // Columns are found by their headings at compile time, so a heading that is not found stops
    // the build at the asserts below.
    constexpr int AMOUNT_SUM = column_of(SUMMARY_COLUMNS, "合计金额");
    constexpr int TAX_SUM = column_of(SUMMARY_COLUMNS, "合计税额");
    constexpr int GRAND_TOTAL = column_of(SUMMARY_COLUMNS, "价税合计");
    constexpr int ITEM_AMOUNT = column_of(DETAIL_COLUMNS, "项目金额");
    constexpr int ITEM_TAX = column_of(DETAIL_COLUMNS, "税额");
    constexpr int COUNT = column_of(CATEGORY_COLUMNS, "数量");
    constexpr int AMOUNT = column_of(CATEGORY_COLUMNS, "合计金额");
    constexpr int TAX = column_of(CATEGORY_COLUMNS, "合计税额");
    constexpr int TOTAL = column_of(CATEGORY_COLUMNS, "价税合计");
    static_assert(AMOUNT_SUM >= 0 && TAX_SUM >= 0 && GRAND_TOTAL >= 0 && ITEM_AMOUNT >= 0 && ITEM_TAX >= 0);
    static_assert(COUNT >= 0 && AMOUNT >= 0 && TAX >= 0 && TOTAL >= 0);

    // Rows 2.. of the record and detail sheets; the summary's totals row below them is not summed.
    const std::vector<double> summary = saved.column_sums(SUMMARY_SHEET, {{AMOUNT_SUM, TAX_SUM, GRAND_TOTAL}, 2, tickets + 1});
    // The reader counts rows from 1 and the header takes the first: 3 details fill rows 2 to 4,
    // and with none the range 2 to 1 holds no row.
    const std::vector<double> detail = saved.column_sums(DETAIL_SHEET, {{ITEM_AMOUNT, ITEM_TAX}, 2, details + 1});
    const Totals by_records{static_cast<double>(tickets), summary[0], summary[1], summary[2]};
    const Totals by_lines{static_cast<double>(details), detail[0], detail[1], detail[0] + detail[1]};
    for (const SectionTotal& t : totals) {
        // A total written at row 9 is row 10 to the reader; a range of that single row fetches its
        // cells through the same summing call.
        const int row = t.row + 1;
        const std::vector<double> written =
            saved.column_sums(CATEGORY_SHEET, {{COUNT, AMOUNT, TAX, TOTAL}, row, row});
        const bool lines = t.section == BY_RATE;
        const Totals& source = lines ? by_lines : by_records;
        const std::string_view sheet = lines ? DETAIL_SHEET : SUMMARY_SHEET;
        // Counts are whole numbers that a double holds exactly, so they are compared without
        // rounding.
        if (written[0] != source.count) {
            throw ExcelError("「" + std::string(CATEGORY_SHEET) + "」中" + std::string(t.section) + "的数量 " +
                             std::to_string(static_cast<long long>(written[0])) + " 与「" + std::string(sheet) + "」的 " +
                             std::to_string(static_cast<long long>(source.count)) + " 行不符");
        }
        _expect(t.section, "合计金额", written[1], source.amount, sheet);
        _expect(t.section, "合计税额", written[2], source.tax, sheet);
        _expect(t.section, "价税合计", written[3], source.total, sheet);
    }
}

}  // namespace tessavel::excel_out
