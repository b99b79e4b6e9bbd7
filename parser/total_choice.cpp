#include "parser/total_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/money.h"
#include "parser/amount_in_words.h"
#include "parser/figure_readings.h"

namespace tessavel::parser {

namespace {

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

bool _confirmed(double value, const std::vector<double>& sums) { return confirmed_reading({value}, sums).has_value(); }

// The figures as read, unless the words or the page's sums confirm another reading of them and
// none confirms that one: then that reading, and a note of what was read.
void _choose_figures_reading(const std::vector<double>& readings, const std::optional<double>& in_words,
                             const std::vector<double>& sums, PageFigures& figures) {
    std::vector<double> sources = sums;
    if (in_words) sources.push_back(*in_words);
    const std::optional<std::size_t> confirmed = confirmed_reading(readings, sources);
    if (!confirmed || *confirmed == 0) return;
    const double chosen = readings[*confirmed];
    const bool by_words = in_words && same_money(chosen, *in_words);
    figures.total_in_figures = chosen;
    figures.reading_notes.push_back("价税合计小写读作 " + format_money(readings.front()) + "，按 " + format_money(chosen) +
                                    " 记录（与" + (by_words ? "大写金额" : "本页合计") + "相符）");
}

// Words a photo left with a few numerals misread still tell which amount the page states: the
// first of the figures' readings and the page's sums they spell. None when they spell none, or
// the figures as read.
std::optional<double> _spelled_total(const PartlyReadWords& words, const std::vector<double>& readings,
                                     const std::vector<double>& sums, PageFigures& figures) {
    std::vector<double> candidates = readings;
    candidates.insert(candidates.end(), sums.begin(), sums.end());
    const auto spelled = std::find_if(candidates.begin(), candidates.end(), [&](double v) { return spells(words, v); });
    if (spelled == candidates.end() || spelled == candidates.begin()) return std::nullopt;
    const double chosen = *spelled;
    if (spelled - candidates.begin() < static_cast<std::ptrdiff_t>(readings.size())) {
        _choose_figures_reading(readings, chosen, {}, figures);
        return chosen;
    }
    figures.total_source = TotalSource::words;
    figures.total_note = (readings.empty() ? std::string("大写金额部分读出，")
                                           : "小写金额 " + _money_text(readings.front()) + " 与部分读出的大写金额不符，") +
                         "大写与本页合计 " + _money_text(chosen) + " 相符，取本页合计";
    return chosen;
}

// With neither figures nor words read, the page still states its total twice where its totals
// row and its items add up to the same sum; noted, as the total was read from neither.
std::optional<double> _agreed_page_sum(const ItemTable& table, PageFigures& figures) {
    const std::vector<double> sums = _page_sums(table);
    if (sums.size() != 2 || !same_money(sums[0], sums[1])) return std::nullopt;
    figures.reading_notes.push_back("价税合计小写、大写均未能读出，按合计行与明细之和 " + format_money(sums[0]) + " 记录");
    return sums[0];
}

}  // namespace

std::optional<double> choose_total(const std::string& full_text, const std::vector<TextLine>& lines,
                                   const ItemTable& table, PageFigures& figures) {
    const std::vector<double> readings = _find_total_readings(full_text);
    figures.total_in_figures = readings.empty() ? std::nullopt : std::optional<double>(readings.front());
    figures.total_in_words = _find_total_in_words(full_text);
    figures.sum_row_amount = table.sum_amount;
    figures.sum_row_tax = table.sum_tax;
    figures.total_source = TotalSource::figures;
    figures.total_note.clear();
    figures.reading_notes = table.reading_notes;

    const std::optional<double>& in_figures = figures.total_in_figures;
    const std::optional<double>& in_words = figures.total_in_words;
    if (!in_words) {
        if (const std::optional<PartlyReadWords> words = _find_partly_read_words(full_text)) {
            if (auto spelled = _spelled_total(*words, readings, _page_sums(table), figures)) return spelled;
        }
    }
    if (!in_figures) {
        if (!in_words) {
            if (std::optional<double> total = _find_total(full_text, lines)) return total;
            return _agreed_page_sum(table, figures);
        }
        figures.total_source = TotalSource::words;
        return in_words;
    }
    const std::vector<double> sums = _page_sums(table);
    _choose_figures_reading(readings, in_words, sums, figures);
    if (!in_words || same_money(*in_figures, *in_words)) return in_figures;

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
