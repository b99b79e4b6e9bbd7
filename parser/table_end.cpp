#include "parser/table_end.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "parser/form_labels.h"
#include "parser/keywords.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

bool _yen_sum_on_row(const std::vector<TextLine>& lines, const TextLine& line) {
    return std::any_of(lines.begin(), lines.end(), [&](const TextLine& other) {
        return &other != &line && within(other.cy, line.cy, ROW_HEIGHT) && is_yen_sum(table_cell(other));
    });
}

bool _only_yen_sums_on_row(const std::vector<TextLine>& lines, const TextLine& line) {
    return std::all_of(lines.begin(), lines.end(), [&](const TextLine& other) {
        return !within(other.cy, line.cy, ROW_HEIGHT) || is_yen_sum(table_cell(other));
    });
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
        if ((bare.starts_with(TOTAL_ROW_FIRST_HALF) || bare.ends_with(TOTAL_ROW_SECOND_HALF)) &&
            code_point_count(bare) <= 2 && _yen_sum_on_row(lines, lines[i])) {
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
