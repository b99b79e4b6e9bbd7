#include "parser/table_end.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "parser/figure_readings.h"
#include "parser/form_labels.h"
#include "parser/keywords.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

/// "合计" read with a character or two added ("合ll").
constexpr std::size_t MISREAD_TOTAL_WORD_LENGTH = 3;

bool _yen_sum_on_row(const std::vector<TextLine>& lines, const TextLine& line) {
    return std::any_of(lines.begin(), lines.end(), [&](const TextLine& other) {
        return &other != &line && within(other.cy, line.cy, ROW_HEIGHT) && is_yen_sum(table_cell(other));
    });
}

// A box standing in another's column: its centre within the other's width (half a box's width
// off at the most when they are known by their centres alone).
bool _in_column_of(const TextLine& l, const TextLine& other) {
    return std::abs(l.cx - other.cx) <= std::max(other.half_width, l.half_width);
}

bool _only_yen_sums_on_row(const std::vector<TextLine>& lines, const TextLine& line) {
    return std::all_of(lines.begin(), lines.end(), [&](const TextLine& other) {
        return !within(other.cy, line.cy, ROW_HEIGHT) || is_yen_sum(table_cell(other));
    });
}

// Whether a figure on line's row is the sum of the figures above it in its column, below the
// heading row at name_y: as a totals row's is, and no item's where two or more stand above it.
bool _sums_its_column(const std::vector<TextLine>& lines, const TextLine& line, double name_y) {
    for (const TextLine& figure : lines) {
        if (!within(figure.cy, line.cy, ROW_HEIGHT)) continue;
        const std::optional<double> total = table_cell(figure).value;
        if (!total || *total == 0) continue;
        double sum = 0;
        int addends = 0;
        for (const TextLine& above : lines) {
            if (above.cy <= name_y || above.cy > line.cy - ROW_HEIGHT || !_in_column_of(above, figure)) continue;
            if (const std::optional<double> v = table_cell(above).value) {
                sum += *v;
                ++addends;
            }
        }
        if (addends >= 2 && same_money(sum, *total)) return true;
    }
    return false;
}

}  // namespace

bool is_yen_sum(const TableCell& c) { return c.candidate && c.value && c.qty_text.empty(); }

TableEnd find_table_end(const SpacedWords& spaced, const std::vector<TextLine>& lines, double name_y) {
    std::optional<double> end;
    double lowest = lines.front().cy;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lowest = std::max(lowest, lines[i].cy);
        if (lines[i].cy <= name_y || (end && lines[i].cy >= *end)) continue;
        // The totals word is printed letter-spaced, "合　　计"; photos lose or misread one half
        // ("合廿", "计"). Such a half still ends the table where its row states a sum in yen, as
        // no item row does.
        const std::string& bare = spaced.bare(i);
        const bool half = bare.starts_with(TOTAL_ROW_FIRST_HALF) || bare.ends_with(TOTAL_ROW_SECOND_HALF);
        if (half && code_point_count(bare) <= 2 && _yen_sum_on_row(lines, lines[i])) {
            end = lines[i].cy;
            continue;
        }
        // Receipts print the row's sum without a yen sign: that it adds up the column above tells
        // the row ("合l") from an item's.
        if (half && code_point_count(bare) <= MISREAD_TOTAL_WORD_LENGTH && _sums_its_column(lines, lines[i], name_y)) {
            end = lines[i].cy;
            continue;
        }
        // The totals word lost altogether, its row still states its sums in yen and nothing else.
        if (is_yen_sum(table_cell(lines[i])) && _only_yen_sums_on_row(lines, lines[i])) {
            end = lines[i].cy;
            continue;
        }
        for (std::string_view w : TABLE_END_WORDS) {
            if (spaced.read(i, w)) {
                end = lines[i].cy;
                break;
            }
        }
    }
    if (end) return {*end, true};
    // Without a totals line the signature lines under the table end it.
    std::optional<double> signature;
    for (const TextLine& line : lines) {
        if (line.cy > name_y && (!signature || line.cy < *signature) && is_signature_line(line.text)) signature = line.cy;
    }
    return {signature.value_or(lowest), false};
}

}  // namespace tessavel::parser
