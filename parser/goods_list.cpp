#include "parser/goods_list.h"

#include <algorithm>
#include <array>

#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/line_geometry.h"
#include "parser/reasons.h"

namespace tessavel::parser {

namespace {

// The titles of the forms: the e-invoice's attachment, the VAT list of the paper invoices.
constexpr std::array<std::string_view, 3> LIST_TITLES = {"销货清单", "销售货物或者提供应税劳务清单",
                                                         "货物或应税劳务、服务清单"};
constexpr std::string_view POINTER_WORD = "详见";
constexpr std::string_view SUBTOTAL_WORD = "小计";
constexpr std::string_view TOTAL_WORD = "总计";

bool _contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The amount on the row of the line where `word` is read.
std::optional<double> _row_amount(const std::vector<TextLine>& lines, const SpacedWords& words, std::string_view word,
                                  std::optional<double> amount_x) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto end = words.read(i, word);
        if (!end) continue;
        std::vector<TableCell> row;
        const TextLine* rightmost = nullptr;
        for (const TextLine& line : lines) {
            if (&line == &lines[i] || !within(line.cy, lines[*end].cy, ROW_HEIGHT) || line.cx <= lines[*end].cx) continue;
            TableCell cell = table_cell(line);
            if (!cell.candidate || !cell.value) continue;
            if (!rightmost || line.cx > rightmost->cx) rightmost = &line;
            row.push_back(std::move(cell));
        }
        if (amount_x) {
            if (auto value = claim(row, *amount_x)) return value;
        } else if (rightmost) {
            return table_cell(*rightmost).value;
        }
    }
    return std::nullopt;
}

}  // namespace

bool _is_goods_list_pointer(std::string_view item_name) {
    return _contains(item_name, POINTER_WORD) && _contains(item_name, "清单");
}

bool _is_goods_list(const std::vector<TextLine>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const TextLine& line) {
        if (_contains(line.text, POINTER_WORD)) return false;
        return std::any_of(LIST_TITLES.begin(), LIST_TITLES.end(),
                           [&](std::string_view title) { return _contains(line.text, title); });
    });
}

ListSums _find_list_sums(const std::vector<TextLine>& lines) {
    const SpacedWords words(lines);
    std::optional<double> amount_x;
    for (std::size_t i = 0; i < lines.size() && !amount_x; ++i) {
        for (std::string_view heading : AMOUNT_HEADINGS) {
            if (words.bare(i) == heading) amount_x = lines[i].cx;
        }
    }
    return {_row_amount(lines, words, SUBTOTAL_WORD, amount_x), _row_amount(lines, words, TOTAL_WORD, amount_x)};
}

void _mark_goods_list(InvoiceRecord& record, const std::vector<TextLine>& lines) {
    const ListSums sums = _find_list_sums(lines);
    record.kind = PageKind::goods_list;
    // A list prints no 价税合计; what the total's finder took there is one of its sums.
    record.total.reset();
    record.figures.sum_row_amount = sums.subtotal;
    record.goods_list.stated_total = sums.total;
    record.ok = false;
    record.reason = GOODS_LIST_UNMATCHED;
}

}  // namespace tessavel::parser
