#include "checks/rules.h"

#include <cmath>
#include <optional>
#include <string>

#include "checks/amounts.h"
#include "common/money.h"
#include "parser/invoice_types.h"

namespace tessavel::checks {

namespace {

using parser::InvoiceRecord;

double _item_amounts(const InvoiceRecord& record) {
    double sum = 0;
    for (const parser::LineItem& item : record.items) sum += item.amount;
    return sum;
}

// The 合计 row's tax, else the items' tax column when every item has one.
std::optional<double> _page_tax(const InvoiceRecord& record) {
    if (record.figures.sum_row_tax) return record.figures.sum_row_tax;
    if (record.items.empty()) return std::nullopt;
    double sum = 0;
    for (const parser::LineItem& item : record.items) {
        if (!item.tax) return std::nullopt;
        sum += *item.tax;
    }
    return sum;
}

// The parser's reason for keeping one of two disagreeing totals, where it gave one.
std::string _with_reason(std::string note, const std::string& reason) {
    return reason.empty() ? note : note + "（" + reason + "）";
}

std::string _words_note(const parser::PageFigures& figures, double total) {
    std::string note = "价税合计按大写金额 " + format_money(total) + " 记录";
    note += figures.total_in_figures ? "，小写读作 " + format_money(*figures.total_in_figures) : "，小写金额未能读出";
    return _with_reason(std::move(note), figures.total_note);
}

std::string _list_pages(const std::vector<std::string>& pages) {
    std::string text;
    for (const std::string& page : pages) text += (text.empty() ? "" : "、") + page;
    return text;
}

void _check_total_and_words(const InvoiceRecord& record, std::size_t index, std::vector<Finding>& out) {
    const parser::PageFigures& figures = record.figures;
    if (!record.total) return;
    if (figures.total_source == parser::TotalSource::words) {
        out.push_back(finding_on(record, index, Check::total_from_words, _words_note(figures, *record.total)));
    } else if (figures.total_in_words && differs(*record.total, *figures.total_in_words)) {
        out.push_back(finding_on(record, index, Check::total_vs_words,
                                 _with_reason(difference_note("价税合计", *record.total, "大写金额", *figures.total_in_words),
                                             figures.total_note)));
    }
}

// Items that do not add up are told once: against the lists' 总计 when they came from lists,
// else against the 合计 row. Where the lists' items do not add up, their 总计 is held against
// the invoice's 合计 row too (where they add up, the items are).
void _check_items(const InvoiceRecord& record, std::size_t index, const std::optional<double>& list_total,
                 std::vector<Finding>& out) {
    const double items = _item_amounts(record);
    const std::optional<double>& sum_row = record.figures.sum_row_amount;
    if (list_total && differs(items, *list_total)) {
        out.push_back(finding_on(record, index, Check::goods_list_sum,
                                 difference_note("清单明细之和", items, "清单总计", *list_total) + "（" +
                                     _list_pages(record.goods_list.pages) + "）"));
        if (sum_row && differs(*list_total, *sum_row)) {
            out.push_back(finding_on(record, index, Check::goods_list_vs_sum_row,
                                     difference_note("清单总计", *list_total, "发票合计行金额", *sum_row)));
        }
    } else if (sum_row && !record.items.empty() && differs(items, *sum_row)) {
        out.push_back(finding_on(record, index, Check::items_vs_sum_row,
                                 difference_note("明细金额之和", items, "合计行金额", *sum_row)));
    }
}

// Each item's tax against its amount times its rate: the tax-control software rounds each line's
// tax to the cent, so more than a cent apart is a misreading or a miswritten line. Whether every
// rate read holds.
bool _check_line_rates(const InvoiceRecord& record, std::size_t index, std::vector<Finding>& out) {
    bool hold = true;
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        const parser::LineItem& item = record.items[i];
        if (!item.rate || !item.tax) continue;
        const double due = round2(item.amount * *item.rate);
        if (!differs(due, *item.tax)) continue;
        hold = false;
        out.push_back(finding_on(record, index, Check::line_tax_vs_rate,
                                 "第 " + std::to_string(i + 1) + " 项「" + item.name + "」金额 " + format_money(item.amount) +
                                     " × 税率 " + format_rate(*item.rate) + " 应为税额 " + format_money(due) + "，读作 " +
                                     format_money(*item.tax) + "，相差 " + format_money(std::abs(due - *item.tax))));
    }
    return hold;
}

// The items' taxes against the 合计 row's, where every item's tax and the row's were read. A
// misreading is told once: where an item's rate does not hold, the items' amounts do not add up
// or the row's amount and tax do not make the total, another finding tells it already.
void _check_line_taxes(const InvoiceRecord& record, std::size_t index, const std::optional<double>& list_total,
                       bool rates_hold, std::vector<Finding>& out) {
    const parser::PageFigures& figures = record.figures;
    if (!rates_hold || !figures.sum_row_tax || !figures.sum_row_amount || !record.total || record.items.empty()) return;
    const double amounts = _item_amounts(record);
    if (differs(amounts, *figures.sum_row_amount) || (list_total && differs(amounts, *list_total))) return;
    if (differs(*figures.sum_row_amount + *figures.sum_row_tax, *record.total)) return;
    double taxes = 0;
    for (const parser::LineItem& item : record.items) {
        if (!item.tax) return;
        taxes += *item.tax;
    }
    if (!differs(taxes, *figures.sum_row_tax)) return;
    out.push_back(finding_on(record, index, Check::line_taxes_vs_sum_row,
                             difference_note("明细税额之和", taxes, "合计行税额", *figures.sum_row_tax)));
}

// The amount is the page's own statement of it where there is one, so that misread items are
// not told a second time here.
void _check_amount_plus_tax(const InvoiceRecord& record, std::size_t index, const std::optional<double>& list_total,
                           std::vector<Finding>& out) {
    const std::optional<double> tax = _page_tax(record);
    if (!tax || !record.total) return;
    const double amount = record.figures.sum_row_amount.value_or(list_total.value_or(_item_amounts(record)));
    if (!differs(amount + *tax, *record.total)) return;
    out.push_back(finding_on(record, index, Check::amount_plus_tax,
                             "金额 " + format_money(amount) + " + 税额 " + format_money(*tax) + "，" +
                                 difference_note("合为", amount + *tax, "价税合计", *record.total)));
}

// An air itinerary's 合计 holds its fare, its fuel surcharge, its development fund and its VAT;
// told only where all four were read.
void _check_air_charges(const InvoiceRecord& record, std::size_t index, std::vector<Finding>& out) {
    const parser::PageFigures& figures = record.figures;
    if (record.items.size() != 1 || !record.items.front().tax || !figures.fuel_surcharge || !figures.development_fund ||
        !record.total)
        return;
    const parser::LineItem& fare = record.items.front();
    const double sum = fare.amount + *figures.fuel_surcharge + *figures.development_fund + *fare.tax;
    if (!differs(sum, *record.total)) return;
    out.push_back(finding_on(record, index, Check::air_charges_vs_total,
                             "票价 " + format_money(fare.amount) + " + 燃油附加费 " + format_money(*figures.fuel_surcharge) +
                                 " + 民航发展基金 " + format_money(*figures.development_fund) + " + 税额 " +
                                 format_money(*fare.tax) + "，" + difference_note("合为", sum, "合计", *record.total)));
}

}  // namespace

void check_page_arithmetic(const InvoiceRecord& record, std::size_t index, std::vector<Finding>& out) {
    const parser::GoodsList& list = record.goods_list;
    const std::optional<double> list_total = list.pages.empty() ? std::nullopt : list.stated_total;
    _check_total_and_words(record, index, out);
    _check_items(record, index, list_total, out);
    const bool rates_hold = _check_line_rates(record, index, out);
    _check_line_taxes(record, index, list_total, rates_hold, out);
    // The air itinerary's 合计 holds charges beside its fare and tax, which its own check adds.
    if (record.invoice_type == parser::AIR_ITINERARY) _check_air_charges(record, index, out);
    else _check_amount_plus_tax(record, index, list_total, out);
    // The parser kept the QR code's fields where the printed ones differ; the user hears which.
    if (!record.figures.qr_note.empty()) out.push_back(finding_on(record, index, Check::qr_vs_page, record.figures.qr_note));
    if (!record.figures.xml_note.empty()) out.push_back(finding_on(record, index, Check::xml_vs_page, record.figures.xml_note));
    // Figures the parser read another way because the page's other figures confirm it: told, so
    // that the user can look.
    for (const std::string& note : record.figures.reading_notes)
        out.push_back(finding_on(record, index, Check::reading_chosen, note));
}

}  // namespace tessavel::checks
