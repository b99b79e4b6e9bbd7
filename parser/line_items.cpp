// The item table: the column headings, the band of lines between the heading row and the first
// totals line below it, its rows, and in each row the numbers nearest the amount and quantity
// headings (and the unit price, rate and tax headings), and the texts under the model and unit
// headings. Rows with a name but no amount belong to a neighbouring item's name.

#include <algorithm>
#include <cmath>
#include <string>

#include "common/money.h"
#include "parser/category_stars.h"
#include "parser/figure_readings.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/line_geometry.h"
#include "parser/numbers.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr double BAND_MARGIN = 8;

enum class Heading { name, model, unit, qty, unit_price, amount, rate, tax, none };

struct Headings {
    std::optional<double> name_y;
    std::optional<double> name_x;
    std::optional<double> model_x;
    std::optional<double> unit_x;
    std::optional<double> qty_x;
    std::optional<double> unit_price_x;
    std::optional<double> amount_x;
    std::optional<double> rate_x;
    std::optional<double> tax_x;
};

// The totals row prints its sums with a yen sign, which photos misread.
const Pattern& _column_number() {
    static const Pattern p("(" + std::string(YEN_AS_READ) + "?)(" + std::string(NUM) + ")(?:/.+)?");
    return p;
}

// "13%", "1.5%": the rate column's cells.
const Pattern& _rate_cell() {
    static const Pattern p("(\\p{Nd}{1,2}(?:\\.\\p{Nd}{1,2})?)[%％]");
    return p;
}

// The heading's horizontal position: its own centre, or the middle of the boxes its
// letter-spaced word was read across.
template <class Words, class Excluded>
std::optional<double> _heading_x(const SpacedWords& spaced, const std::vector<TextLine>& lines, std::size_t i,
                                const Words& words, const Excluded& excluded) {
    if (contains_any(lines[i].text, words) && !contains_any(lines[i].text, excluded)) return lines[i].cx;
    for (std::string_view w : words) {
        if (auto last = spaced.read(i, w, excluded)) return (lines[i].cx + lines[*last].cx) / 2;
    }
    return std::nullopt;
}

struct HeadingLine {
    Heading kind = Heading::none;
    double x = 0;  ///< where its column stands
};

// The first rule a line meets decides its kind.
HeadingLine _heading_of(const SpacedWords& spaced, const std::vector<TextLine>& lines, std::size_t i) {
    const std::array<std::string_view, 0> none{};
    if (auto x = _heading_x(spaced, lines, i, NAME_HEADINGS, none)) return {Heading::name, *x};
    if (auto x = _heading_x(spaced, lines, i, QTY_HEADINGS, none)) return {Heading::qty, *x};
    if (auto x = _heading_x(spaced, lines, i, UNIT_PRICE_HEADINGS, none)) return {Heading::unit_price, *x};
    if (auto x = _heading_x(spaced, lines, i, AMOUNT_HEADINGS, NOT_AMOUNT_HEADING)) return {Heading::amount, *x};
    if (auto x = _heading_x(spaced, lines, i, TAX_HEADINGS, none)) return {Heading::tax, *x};
    if (auto x = _heading_x(spaced, lines, i, MODEL_HEADINGS, none)) return {Heading::model, *x};
    if (auto x = _heading_x(spaced, lines, i, UNIT_HEADINGS, none)) return {Heading::unit, *x};
    if (auto x = _heading_x(spaced, lines, i, RATE_HEADINGS, none)) return {Heading::rate, *x};
    return {};
}

// The nearest line to the right of `neighbour` on its row.
const TextLine* _next_heading_line(const std::vector<TextLine>& lines, const TextLine& neighbour) {
    const TextLine* next = nullptr;
    for (const TextLine& l : lines) {
        if (l.cx <= neighbour.cx || !within(l.cy, neighbour.cy, ROW_HEIGHT)) continue;
        if (!next || l.cx < next->cx) next = &l;
    }
    return next;
}

// Every invoice and receipt prints the amount column right after the unit price's, and VAT
// invoices the rate column right after the amount's and the tax column right after the rate's.
// When a photo's heading is misread ("全额", "金顺", "税车", "税" for "税额"), the next heading to
// the right of its neighbour stands in, unless it heads another known column.
template <class Excluded>
std::optional<double> _next_heading(const std::vector<TextLine>& lines, const TextLine& neighbour,
                                   const Excluded& excluded) {
    const TextLine* next = _next_heading_line(lines, neighbour);
    if (!next || has_digit(next->text) || contains_any(next->text, excluded) || !has_ideograph_or_star(next->text))
        return std::nullopt;
    return next->cx;
}

struct HeadingAt {
    const TextLine* line;
    double x;
};

// Of the headings of one kind, the one on the table's heading row: "单位" also stands in
// "收款单位（章）" below the table.
const HeadingAt* _on_row(const std::vector<HeadingAt>& found, double row_y) {
    for (const HeadingAt& h : found) {
        if (within(h.line->cy, row_y, ROW_HEIGHT)) return &h;
    }
    return nullptr;
}

// Receipts may print a subtitle such as "收费项目明细" above the table; the name heading that
// stands on the amount heading's row is the table's own.
Headings _find_headings(const SpacedWords& spaced, const std::vector<TextLine>& lines) {
    Headings h;
    std::vector<HeadingAt> name_rows, models, units, unit_prices, rates;
    std::optional<double> amount_y;
    const TextLine* unit_price = nullptr;
    const TextLine* amount = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const HeadingLine heading = _heading_of(spaced, lines, i);
        const HeadingAt at{&lines[i], heading.x};
        if (heading.kind == Heading::name) {
            name_rows.push_back(at);
        } else if (heading.kind == Heading::qty && !h.qty_x) {
            h.qty_x = heading.x;
        } else if (heading.kind == Heading::unit_price) {
            if (!unit_price) unit_price = &lines[i];
            unit_prices.push_back(at);
        } else if (heading.kind == Heading::amount && !h.amount_x) {
            h.amount_x = heading.x;
            amount_y = lines[i].cy;
            amount = &lines[i];
        } else if (heading.kind == Heading::tax && !h.tax_x) {
            h.tax_x = heading.x;
        } else if (heading.kind == Heading::model) {
            models.push_back(at);
        } else if (heading.kind == Heading::unit) {
            units.push_back(at);
        } else if (heading.kind == Heading::rate) {
            rates.push_back(at);
        }
    }
    if (!h.amount_x && unit_price) {
        h.amount_x = _next_heading(lines, *unit_price, NOT_AMOUNT_COLUMN);
        if (h.amount_x) {
            amount_y = unit_price->cy;
            amount = _next_heading_line(lines, *unit_price);
        }
    }
    if (name_rows.empty()) return h;
    const HeadingAt* name = &name_rows.front();
    if (amount_y) {
        if (const HeadingAt* level = _on_row(name_rows, *amount_y)) name = level;
    }
    h.name_y = name->line->cy;
    h.name_x = name->x;
    const auto x_of = [](const HeadingAt* at) { return at ? std::optional<double>(at->x) : std::nullopt; };
    h.model_x = x_of(_on_row(models, *h.name_y));
    h.unit_x = x_of(_on_row(units, *h.name_y));
    h.unit_price_x = x_of(_on_row(unit_prices, *h.name_y));
    const HeadingAt* rate_heading = _on_row(rates, *h.name_y);
    const TextLine* rate = rate_heading ? rate_heading->line : nullptr;
    h.rate_x = x_of(rate_heading);
    if (!h.rate_x && amount && within(amount->cy, *h.name_y, ROW_HEIGHT)) {
        h.rate_x = _next_heading(lines, *amount, NOT_RATE_COLUMN);
        if (h.rate_x) rate = _next_heading_line(lines, *amount);
    }
    if (!h.tax_x && rate) h.tax_x = _next_heading(lines, *rate, NOT_TAX_COLUMN);
    return h;
}

struct TableEnd {
    double y;
    bool totals_line;  ///< a 合计 or 小计 line, else the lowest line of the page
};

// A number written with its yen sign.
bool _is_yen_sum(const TableCell& c) { return c.candidate && c.value && c.qty_text.empty(); }

bool _yen_sum_on_row(const std::vector<TextLine>& lines, const TextLine& line) {
    return std::any_of(lines.begin(), lines.end(), [&](const TextLine& other) {
        return &other != &line && within(other.cy, line.cy, ROW_HEIGHT) && _is_yen_sum(table_cell(other));
    });
}

// The first totals line below the heading row; without one the table runs to the lowest line.
TableEnd _table_end(const SpacedWords& spaced, const std::vector<TextLine>& lines, double name_y) {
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
        for (std::string_view w : TABLE_END_WORDS) {
            if (spaced.read(i, w)) {
                end = lines[i].cy;
                break;
            }
        }
    }
    return end ? TableEnd{*end, true} : TableEnd{lowest, false};
}

struct RowResult {
    bool item = false;  // else a name-only row
    std::string name;
    std::string qty;
    double amount = 0;
    std::optional<double> tax;
    std::string model;
    std::string unit;
    std::optional<double> unit_price;
    std::optional<double> rate;
    std::optional<double> read_amount;  ///< the amount as first read, where another reading was taken
    std::optional<double> read_tax;     ///< the tax as first read, likewise
};

// The nearest candidate to column x, strictly within COL_TOL; the first in row order among
// equally near ones.
const TableCell* _claimed(const std::vector<TableCell>& row, double x) {
    const TableCell* best = nullptr;
    double best_distance = 0;
    for (const TableCell& c : row) {
        if (!c.candidate) continue;
        const double d = std::fabs(c.line->cx - x);
        if (d < COL_TOL && (!best || d < best_distance)) {
            best = &c;
            best_distance = d;
        }
    }
    return best;
}

const TextLine* _name_line(const std::vector<TableCell>& row) {
    const TextLine* name = nullptr;
    std::size_t length = 0;
    for (const TableCell& c : row) {
        if (!has_ideograph_or_star(c.line->text)) continue;
        const std::size_t n = code_point_count(c.line->text);
        if (!name || n > length) {
            name = c.line;
            length = n;
        }
    }
    return name;
}

std::string _row_name(const std::vector<TableCell>& row) {
    const TextLine* name = _name_line(row);
    return name ? name->text : std::string();
}

// The heading a box stands under: the nearest known one, within the column tolerance.
std::optional<double> _column_of(const TextLine& line, const Headings& h) {
    std::optional<double> nearest;
    for (const auto& x : {h.name_x, h.model_x, h.unit_x, h.qty_x, h.unit_price_x, h.amount_x, h.rate_x, h.tax_x}) {
        if (x && (!nearest || std::fabs(line.cx - *x) < std::fabs(line.cx - *nearest))) nearest = x;
    }
    if (!nearest || !within(line.cx, *nearest, COL_TOL)) return std::nullopt;
    return nearest;
}

// The texts under a text column (规格型号, 单位), left to right: every box of the row but its name
// whose nearest heading is the column's; the unit holds no number.
std::string _column_text(const std::vector<TableCell>& row, const Headings& h, const std::optional<double>& x,
                        bool numbers_too) {
    if (!x) return {};
    const TextLine* name = _name_line(row);
    std::vector<const TextLine*> under;
    for (const TableCell& c : row) {
        if (c.line == name || (c.candidate && !numbers_too) || _column_of(*c.line, h) != x) continue;
        under.push_back(c.line);
    }
    std::stable_sort(under.begin(), under.end(), [](const TextLine* a, const TextLine* b) { return a->cx < b->cx; });
    std::string text;
    for (const TextLine* l : under) {
        const std::string part = trim_whitespace(l->text);
        if (part.empty()) continue;
        text += (text.empty() ? "" : " ") + part;
    }
    return text;
}

// The rate nearest the rate heading, as a fraction of 1.
std::optional<double> _rate_of(const std::vector<TableCell>& row, const Headings& h) {
    if (!h.rate_x) return std::nullopt;
    std::optional<double> best;
    std::optional<double> best_distance;
    for (const TableCell& c : row) {
        const double d = std::fabs(c.line->cx - *h.rate_x);
        if (d >= COL_TOL || (best_distance && d >= *best_distance)) continue;
        const std::optional<Match> m = _rate_cell().match_whole(remove_whitespace(c.line->text));
        const std::optional<double> percent = m ? to_f32(m->groups[1]) : std::nullopt;
        if (!percent) continue;
        best = *percent / 100;
        best_distance = d;
    }
    return best;
}

std::string _quantity_text(const std::vector<TableCell>& row, const Headings& h) {
    if (!h.qty_x) return {};
    const std::optional<double> q = claim(row, *h.qty_x);
    if (!q) return {};
    for (const TableCell& c : row) {
        if (!c.qty_text.empty() && c.value == q) return c.qty_text;
    }
    return {};
}

// A line's amount is its quantity times its unit price, and its tax its amount at its rate:
// where the figure as read is not, and another reading of it is (parser/figure_readings.h),
// that reading is the figure.
void _choose_readings(const std::vector<TableCell>& row, const Headings& h, RowResult& r) {
    const TableCell* amount = _claimed(row, *h.amount_x);
    const std::optional<double> qty = to_f32(r.qty);
    if (amount && qty && r.unit_price) {
        if (auto v = other_reading_confirmed(amount->qty_text, r.amount, *qty * *r.unit_price)) {
            r.read_amount = r.amount;
            r.amount = *v;
        }
    }
    const TableCell* tax = h.tax_x ? _claimed(row, *h.tax_x) : nullptr;
    if (tax && r.tax && r.rate) {
        if (auto v = other_reading_confirmed(tax->qty_text, *r.tax, round2(r.amount * *r.rate))) {
            r.read_tax = r.tax;
            r.tax = *v;
        }
    }
}

std::optional<RowResult> _reduce_row(const std::vector<TableCell>& row, const Headings& h) {
    RowResult r;
    r.name = _row_name(row);
    const std::optional<double> amount = h.amount_x ? claim(row, *h.amount_x) : std::nullopt;
    const bool qty_digit = h.qty_x && std::any_of(row.begin(), row.end(), [&](const TableCell& c) {
        return has_digit(c.line->text) && within(c.line->cx, *h.qty_x, COL_TOL);
    });
    // A label such as "备注：" or "说明：" heads no item.
    if (ends_with_colon(r.name) && !qty_digit) return std::nullopt;
    if (!amount && r.name.empty()) return std::nullopt;
    if (!amount) return r;
    r.item = true;
    r.amount = *amount;
    if (h.tax_x) r.tax = claim(row, *h.tax_x);
    r.qty = _quantity_text(row, h);
    r.model = _column_text(row, h, h.model_x, true);
    r.unit = _column_text(row, h, h.unit_x, false);
    if (h.unit_price_x) r.unit_price = claim(row, *h.unit_price_x);
    r.rate = _rate_of(row, h);
    _choose_readings(row, h, r);
    return r;
}

bool _begins_with_star(std::string_view text) { return remove_whitespace(text).starts_with('*'); }

// On fully electronic invoices a long name wraps and the amount stands on its first line, so
// the second line is a name-only row between its item and the next "*类别*" item.
bool _continues_previous(const std::vector<RowResult>& rows, std::size_t k) {
    return k > 0 && k + 1 < rows.size() && rows[k - 1].item && rows[k + 1].item &&
           _begins_with_star(rows[k + 1].name) && !_begins_with_star(rows[k].name);
}

// Item rows carry the "*分类*" names; name-only rows are their wrapped tails.
void _mend_item_names(std::vector<RowResult>& rows) {
    std::vector<std::string> names;
    for (const RowResult& r : rows) {
        if (r.item) names.push_back(r.name);
    }
    restore_category_stars(names);
    auto name = names.begin();
    for (RowResult& r : rows) {
        if (r.item) r.name = std::move(*name++);
    }
}

std::vector<LineItem> _join_rows(const std::vector<RowResult>& rows) {
    std::vector<LineItem> items;
    std::string pending;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowResult& r = rows[k];
        if (r.item) {
            items.push_back({pending + r.name, r.qty, r.amount, r.tax, r.model, r.unit, r.unit_price, r.rate});
            pending.clear();
        } else if (_continues_previous(rows, k)) {
            items.back().name += r.name;
        } else {
            pending += r.name;
        }
    }
    if (!pending.empty() && !items.empty()) items.back().name += pending;
    return items;
}

}  // namespace

TableCell table_cell(const TextLine& line) {
    TableCell c;
    c.line = &line;
    if (auto m = _column_number().match_whole(mend_thousands(remove_whitespace(line.text)))) {
        c.candidate = true;
        c.value = to_f32(m->groups[2]);
        if (m->groups[1].empty()) c.qty_text = m->groups[2];
    }
    return c;
}

std::optional<double> claim(const std::vector<TableCell>& row, double x) {
    const TableCell* c = _claimed(row, x);
    return c ? c->value : std::nullopt;
}

namespace {

std::vector<TableCell> _sum_row(const std::vector<TextLine>& lines, double end_y) {
    std::vector<TableCell> row;
    for (const TextLine& line : lines) {
        if (within(line.cy, end_y, ROW_HEIGHT)) row.push_back(table_cell(line));
    }
    return row;
}

// With no amount heading read at all, the totals row shows the column: its first sum, left to
// right, is the amounts' (the taxes' follows).
std::optional<double> _amount_column_of_sums(const std::vector<TableCell>& row) {
    const TableCell* first = nullptr;
    for (const TableCell& c : row) {
        if (c.candidate && c.value && *c.value != 0 && (!first || c.line->cx < first->line->cx)) first = &c;
    }
    return first ? std::optional<double>(first->line->cx) : std::nullopt;
}

// With no tax heading read on a table that has a rate column (a VAT invoice's), the totals row
// shows the tax column too: its sum to the right of the amounts'.
std::optional<double> _tax_column_of_sums(const std::vector<TableCell>& row, double amount_x) {
    const TableCell* amount = nullptr;
    for (const TableCell& c : row) {
        if (c.candidate && c.value && within(c.line->cx, amount_x, COL_TOL) &&
            (!amount || std::fabs(c.line->cx - amount_x) < std::fabs(amount->line->cx - amount_x)))
            amount = &c;
    }
    if (!amount) return std::nullopt;
    const TableCell* tax = nullptr;
    for (const TableCell& c : row) {
        if (c.candidate && c.value && c.line->cx > amount->line->cx && (!tax || c.line->cx < tax->line->cx)) tax = &c;
    }
    return tax ? std::optional<double>(tax->line->cx) : std::nullopt;
}

// The totals row's own amount and tax, in the table's columns.
void _read_sum_row(const std::vector<TableCell>& row, const Headings& h, ItemTable& table) {
    if (h.amount_x) table.sum_amount = claim(row, *h.amount_x);
    if (h.tax_x) table.sum_tax = claim(row, *h.tax_x);
}

}  // namespace

std::vector<LineItem> _find_items(const std::vector<TextLine>& lines) { return _read_item_table(lines).items; }

ItemTable _read_item_table(const std::vector<TextLine>& lines) {
    ItemTable table;
    if (lines.empty()) return table;
    const SpacedWords spaced(lines, TABLE_WORDS);
    Headings h = _find_headings(spaced, lines);
    if (!h.name_y) return table;
    const TableEnd end = _table_end(spaced, lines, *h.name_y);
    const double end_y = end.y;
    if (end.totals_line) {
        const std::vector<TableCell> sums = _sum_row(lines, end_y);
        if (!h.amount_x) h.amount_x = _amount_column_of_sums(sums);
        if (!h.tax_x && h.rate_x && h.amount_x) h.tax_x = _tax_column_of_sums(sums, *h.amount_x);
        _read_sum_row(sums, h, table);
    }
    table.tax_column = h.tax_x.has_value();

    std::vector<const TextLine*> band;
    for (const TextLine& line : lines) {
        if (line.cy <= *h.name_y + BAND_MARGIN || line.cy >= end_y - BAND_MARGIN) continue;
        // Items print no yen sign: such a sum on the totals row is the row's, however a photo's
        // tilt left it a little above the totals word.
        if (end.totals_line && within(line.cy, end_y, ROW_HEIGHT) && _is_yen_sum(table_cell(line))) continue;
        band.push_back(&line);
    }
    sort_row_order(band);

    std::vector<RowResult> results;
    for (const auto& row : group_rows(band, [](const TextLine* l) { return l->cy; })) {
        std::vector<TableCell> cells;
        cells.reserve(row.size());
        for (const TextLine* l : row) cells.push_back(table_cell(*l));
        if (auto r = _reduce_row(cells, h)) results.push_back(std::move(*r));
    }
    _mend_item_names(results);
    table.items = _join_rows(results);
    std::size_t k = 0;
    for (const RowResult& r : results) {
        if (!r.item) continue;
        const std::string line = "第 " + std::to_string(k + 1) + " 项「" + (k < table.items.size() ? table.items[k].name : "") + "」";
        if (r.read_amount)
            table.reading_notes.push_back(line + "金额读作 " + format_money(*r.read_amount) + "，按 " + format_money(r.amount) +
                                          " 记录（与数量 × 单价相符）");
        if (r.read_tax)
            table.reading_notes.push_back(line + "税额读作 " + format_money(*r.read_tax) + "，按 " + format_money(*r.tax) +
                                          " 记录（与金额 × 税率相符）");
        ++k;
    }
    return table;
}

}  // namespace tessavel::parser
