#include "checks/rules.h"

#include <optional>

#include "checks/amounts.h"
#include "common/money.h"

namespace tessavel::checks {

namespace {

using parser::InvoiceRecord;

double item_amounts(const InvoiceRecord& record) {
    double sum = 0;
    for (const parser::LineItem& item : record.items) sum += item.amount;
    return sum;
}

// The 合计 row's tax, else the items' tax column when every item has one.
std::optional<double> page_tax(const InvoiceRecord& record) {
    if (record.figures.sum_row_tax) return record.figures.sum_row_tax;
    if (record.items.empty()) return std::nullopt;
    double sum = 0;
    for (const parser::LineItem& item : record.items) {
        if (!item.tax) return std::nullopt;
        sum += *item.tax;
    }
    return sum;
}

std::string words_note(const parser::PageFigures& figures, double total) {
    std::string note = "价税合计按大写金额 " + format_money(total) + " 记录";
    note += figures.total_in_figures ? "，小写读作 " + format_money(*figures.total_in_figures) : "，小写金额未能读出";
    if (!figures.total_note.empty()) note += "（" + figures.total_note + "）";
    return note;
}

std::string list_pages(const std::vector<std::string>& pages) {
    std::string text;
    for (const std::string& page : pages) text += (text.empty() ? "" : "、") + page;
    return text;
}

}  // namespace

void check_page_arithmetic(const InvoiceRecord& record, std::size_t index, std::vector<Finding>& out) {
    const parser::PageFigures& figures = record.figures;
    if (record.total && figures.total_source == parser::TotalSource::words) {
        out.push_back(finding_on(record, index, Check::total_from_words, words_note(figures, *record.total)));
    } else if (record.total && figures.total_in_words && differs(*record.total, *figures.total_in_words)) {
        out.push_back(finding_on(record, index, Check::total_vs_words,
                                 difference_note("价税合计", *record.total, "大写金额", *figures.total_in_words)));
    }

    const double items = item_amounts(record);
    if (figures.sum_row_amount && !record.items.empty() && differs(items, *figures.sum_row_amount)) {
        out.push_back(finding_on(record, index, Check::items_vs_sum_row,
                                 difference_note("明细金额之和", items, "合计行金额", *figures.sum_row_amount)));
    }

    // The 合计 row's amount where read: a misread item is then told once, above.
    const double amount = figures.sum_row_amount.value_or(items);
    if (const std::optional<double> tax = page_tax(record); tax && record.total && differs(amount + *tax, *record.total)) {
        out.push_back(finding_on(record, index, Check::amount_plus_tax,
                                 "金额 " + format_money(amount) + " + 税额 " + format_money(*tax) + "，" +
                                     difference_note("合为", amount + *tax, "价税合计", *record.total)));
    }

    const parser::GoodsList& list = record.goods_list;
    if (!list.pages.empty() && list.stated_total && differs(items, *list.stated_total)) {
        out.push_back(finding_on(record, index, Check::goods_list_sum,
                                 difference_note("清单明细之和", items, "清单总计", *list.stated_total) + "（" +
                                     list_pages(list.pages) + "）"));
    }
}

}  // namespace tessavel::checks
