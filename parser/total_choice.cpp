#include "parser/total_choice.h"

#include <cmath>
#include <cstdio>

#include "parser/amount_in_words.h"

namespace tessavel::parser {

namespace {

long long _cents(double value) { return std::llround(value * 100); }

bool _same_money(double a, double b) { return _cents(a) == _cents(b); }

std::string _money_text(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// What the page adds up to by itself: the totals row, and the items.
std::vector<double> _page_sums(const ItemTable& table) {
    std::vector<double> sums;
    if (table.sum_amount && (table.sum_tax || !table.tax_column))
        sums.push_back(*table.sum_amount + table.sum_tax.value_or(0));
    if (!table.items.empty()) {
        double amount = 0;
        bool every_tax = true;
        for (const LineItem& item : table.items) {
            amount += item.amount;
            if (item.tax) amount += *item.tax;
            else every_tax = false;
        }
        if (every_tax || !table.tax_column) sums.push_back(amount);
    }
    return sums;
}

bool _confirmed(double value, const std::vector<double>& sums) {
    for (double s : sums)
        if (_same_money(s, value)) return true;
    return false;
}

}  // namespace

std::optional<double> choose_total(const std::string& full_text, const std::vector<TextLine>& lines,
                                   const ItemTable& table, PageFigures& figures) {
    figures.total_in_figures = _find_total_in_figures(full_text);
    figures.total_in_words = _find_total_in_words(full_text);
    figures.sum_row_amount = table.sum_amount;
    figures.sum_row_tax = table.sum_tax;
    figures.total_source = TotalSource::figures;
    figures.total_note.clear();

    const std::optional<double>& in_figures = figures.total_in_figures;
    const std::optional<double>& in_words = figures.total_in_words;
    if (!in_figures) {
        if (!in_words) return _find_total(full_text, lines);
        figures.total_source = TotalSource::words;
        return in_words;
    }
    if (!in_words || _same_money(*in_figures, *in_words)) return in_figures;

    const std::vector<double> sums = _page_sums(table);
    const std::string differ = "小写金额 " + _money_text(*in_figures) + " 与大写金额 " + _money_text(*in_words) + " 不符，";
    if (_confirmed(*in_words, sums) && !_confirmed(*in_figures, sums)) {
        figures.total_source = TotalSource::words;
        figures.total_note = differ + "大写与本页合计相符，取大写";
        return in_words;
    }
    figures.total_note = differ + (_confirmed(*in_figures, sums) ? "小写与本页合计相符，取小写" : "本页无合计可核对，取小写");
    return in_figures;
}

}  // namespace tessavel::parser
