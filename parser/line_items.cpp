// The item table: the band of lines between the heading row (parser/item_headings) and the
// table's end (parser/table_end), its rows, and in each row the numbers standing in the amount and quantity
// columns (and the unit price, rate and tax columns) nearest their headings, and the texts in the
// model and unit columns (parser/table_columns). Rows with a name but no amount belong to a
// neighbouring item's name; a form's labels belong to no row. Two tables side by side under one
// heading row are read left, then right.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/money.h"
#include "parser/category_stars.h"
#include "parser/figure_readings.h"
#include "parser/finders.h"
#include "parser/form_labels.h"
#include "parser/item_headings.h"
#include "parser/keywords.h"
#include "parser/line_geometry.h"
#include "parser/model_tail.h"
#include "parser/table_columns.h"
#include "parser/table_end.h"
#include "parser/numbers.h"
#include "parser/patterns.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

constexpr double BAND_MARGIN = 8;
constexpr std::array NUMBER_COLUMNS = {Column::qty, Column::unit_price, Column::amount, Column::rate, Column::tax};
// The tax-control software rounds each line's tax to the cent.
constexpr double RATE_CENT_TOLERANCE = 0.011;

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
    bool in_number_column = false;  ///< a name-only row's text stands in a column of numbers
    bool fills_column = false;      ///< its name's box runs on to the end of the name column
    std::optional<int> seq;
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

// One table's headings, its columns, and which of its lines are a form's labels.
class Table {
public:
    Table(const std::vector<TextLine>& lines, const Headings& h)
        : h_(h), columns_(h.columns()), lines_(lines), vertical_(vertical_label_marks(lines)) {
        for (const TextLine& l : lines)
            rate_cells_.push_back(_rate_cell().match_whole(remove_whitespace(l.text)).has_value());
    }

    const Headings& h() const { return h_; }
    const TableColumns& columns() const { return columns_; }
    /// The rate column holds percentages alone: a short amount standing at the right of its wide
    /// column reaches past midway into the narrow rate column's span, and is the amount's still.
    bool in(const TextLine& line, Column c) const {
        const bool rate_cell = rate_cells_[_index(line)];
        return columns_.column_of(line, rate_cell ? std::nullopt : std::optional(Column::rate)) == c;
    }
    /// An area label, a seal or a signature line, or a character of a vertical label.
    bool is_label(const TextLine& line) const {
        return vertical_[_index(line)] || is_form_label(line.text);
    }

    /// The row's number nearest to x among those standing in column c.
    std::optional<TableCell> cell_in(const std::vector<TableCell>& row, Column c, double x) const {
        std::vector<TableCell> own;
        for (const TableCell& cell : row) {
            if (in(*cell.line, c)) own.push_back(cell);
        }
        const TableCell* nearest = _claimed(own, x);
        return nearest ? std::optional<TableCell>(*nearest) : std::nullopt;
    }
    /// Its value.
    std::optional<double> claim_in(const std::vector<TableCell>& row, Column c, double x) const {
        const std::optional<TableCell> cell = cell_in(row, c, x);
        return cell ? cell->value : std::nullopt;
    }

private:
    std::size_t _index(const TextLine& line) const { return static_cast<std::size_t>(&line - lines_.data()); }

    const Headings& h_;
    TableColumns columns_;
    const std::vector<TextLine>& lines_;
    std::vector<bool> vertical_;
    std::vector<bool> rate_cells_;  ///< whether each line reads as a percentage
};

// The longest text with an ideograph or star, never a form's label. A text under the model or
// unit heading is that column's: it names the row only when nothing else can.
const TextLine* _name_line(const std::vector<TableCell>& row, const Table& t) {
    const TextLine* name = nullptr;
    std::size_t length = 0;
    bool name_outside = false;
    for (const TableCell& c : row) {
        if (!has_ideograph_or_star(c.line->text) || t.is_label(*c.line)) continue;
        const bool outside = !t.in(*c.line, Column::model) && !t.in(*c.line, Column::unit);
        const std::size_t n = code_point_count(c.line->text);
        if (!name || (outside && !name_outside) || (outside == name_outside && n > length)) {
            name = c.line;
            length = n;
            name_outside = outside;
        }
    }
    return name;
}

// The texts under a text column (规格型号, 单位), left to right: every box of the row but its name
// and the form's labels standing in the column, within the column tolerance of its heading; the
// unit holds no number.
std::string _column_text(const std::vector<TableCell>& row, const Table& t, Column column,
                        const std::optional<double>& x, bool numbers_too) {
    if (!x) return {};
    const TextLine* name = _name_line(row, t);
    std::vector<const TextLine*> under;
    for (const TableCell& c : row) {
        if (c.line == name || (c.candidate && !numbers_too) || !t.in(*c.line, column) ||
            !within(c.line->cx, *x, COL_TOL) || t.is_label(*c.line))
            continue;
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

// The rate in the rate column nearest its heading, as a fraction of 1.
std::optional<double> _rate_of(const std::vector<TableCell>& row, const Table& t) {
    const std::optional<double>& x = t.h().rate_x;
    if (!x) return std::nullopt;
    std::optional<double> best;
    std::optional<double> best_distance;
    for (const TableCell& c : row) {
        const double d = std::fabs(c.line->cx - *x);
        if (d >= COL_TOL || (best_distance && d >= *best_distance) || !t.in(*c.line, Column::rate)) continue;
        const std::optional<Match> m = _rate_cell().match_whole(remove_whitespace(c.line->text));
        const std::optional<double> percent = m ? to_f32(m->groups[1]) : std::nullopt;
        if (!percent) continue;
        best = *percent / 100;
        best_distance = d;
    }
    return best;
}

// The number in the quantity column, however lone: its text as written.
std::string _quantity_text(const std::vector<TableCell>& row, const Table& t) {
    if (!t.h().qty_x) return {};
    const std::optional<double> q = t.claim_in(row, Column::qty, *t.h().qty_x);
    if (!q) return {};
    for (const TableCell& c : row) {
        if (!c.qty_text.empty() && c.value == q) return c.qty_text;
    }
    return {};
}

// A name wraps when its line is full: its box runs on to within a character of the name
// column's end, or past it.
bool _fills_name_column(const TextLine& name, const Table& t) {
    const std::size_t n = code_point_count(name.text);
    if (name.half_width <= 0 || n == 0 || !t.in(name, Column::name)) return false;
    const double character = 2 * name.half_width / static_cast<double>(n);
    return t.columns().column_of({name.cx + name.half_width + character, name.cy, {}, 0}) != Column::name;
}

bool _in_number_column(const TextLine& line, const Table& t) {
    return std::any_of(NUMBER_COLUMNS.begin(), NUMBER_COLUMNS.end(), [&](Column c) { return t.in(line, c); });
}

// The line's number: a whole number standing in the 序号 column.
std::optional<int> _seq_of(const std::vector<TableCell>& row, const Table& t) {
    if (!t.h().seq_x) return std::nullopt;
    for (const TableCell& c : row) {
        if (!c.candidate || c.qty_text.empty() || !t.in(*c.line, Column::seq)) continue;
        if (c.qty_text.find_first_not_of("0123456789") == std::string::npos && c.qty_text.size() <= 4)
            return std::stoi(c.qty_text);
    }
    return std::nullopt;
}

// A line's amount is its quantity times its unit price, and its tax its amount at its rate:
// where the figure as read is not, and another reading of it is (parser/figure_readings.h),
// that reading is the figure.
void _choose_readings(const std::vector<TableCell>& row, const Table& t, RowResult& r) {
    const Headings& h = t.h();
    const std::optional<TableCell> amount = t.cell_in(row, Column::amount, *h.amount_x);
    const std::optional<double> qty = to_f32(r.qty);
    if (amount && qty && r.unit_price) {
        if (auto v = other_reading_confirmed(amount->qty_text, r.amount, *qty * *r.unit_price)) {
            r.read_amount = r.amount;
            r.amount = *v;
        }
    }
    const std::optional<TableCell> tax = h.tax_x ? t.cell_in(row, Column::tax, *h.tax_x) : std::nullopt;
    if (tax && r.tax && r.rate) {
        if (auto v = other_reading_confirmed(tax->qty_text, *r.tax, round2(r.amount * *r.rate))) {
            r.read_tax = r.tax;
            r.tax = *v;
        }
    }
}

std::optional<RowResult> _reduce_row(const std::vector<TableCell>& row, const Table& t) {
    const Headings& h = t.h();
    RowResult r;
    const TextLine* name = _name_line(row, t);
    r.name = name ? name->text : std::string();
    const std::optional<double> amount = h.amount_x ? t.claim_in(row, Column::amount, *h.amount_x) : std::nullopt;
    const bool qty_digit = h.qty_x && std::any_of(row.begin(), row.end(), [&](const TableCell& c) {
        return has_digit(c.line->text) && within(c.line->cx, *h.qty_x, COL_TOL);
    });
    // A label such as "备注：" or "说明：" heads no item, nor does a form's label standing alone.
    if (ends_with_colon(r.name) && !qty_digit) return std::nullopt;
    const bool labelled = std::any_of(row.begin(), row.end(), [&](const TableCell& c) { return t.is_label(*c.line); });
    if (!name && labelled) return std::nullopt;
    if (!amount && r.name.empty()) return std::nullopt;
    r.seq = _seq_of(row, t);
    // A numbered line whose amount was not read is still a line of its own, not the tail of
    // the name above it.
    if (!amount && !r.seq) {
        // Names wrap within their own column: a text alone under the unit heading is units (a
        // photo may read the column's short words as one tall box), not a line of a name.
        if (t.in(*name, Column::unit)) return std::nullopt;
        r.in_number_column = _in_number_column(*name, t);
        r.fills_column = _fills_name_column(*name, t);
        return r;
    }
    // A numbered table's line has its number or its name: a row of figures alone is a sums row
    // whose word, a little above them, the table's end did not reach.
    if (h.seq_x && !r.seq && r.name.empty()) return std::nullopt;
    r.item = true;
    r.fills_column = name && _fills_name_column(*name, t);
    r.amount = amount.value_or(0);
    if (h.tax_x) r.tax = t.claim_in(row, Column::tax, *h.tax_x);
    r.qty = _quantity_text(row, t);
    r.model = _column_text(row, t, Column::model, h.model_x, true);
    if (name && h.model_x && r.model.empty()) {
        if (auto parted = split_model_tail(*name, t.columns())) {
            r.name = std::move(parted->name);
            r.model = std::move(parted->model);
        }
    }
    r.unit = _column_text(row, t, Column::unit, h.unit_x, false);
    if (h.unit_price_x) r.unit_price = t.claim_in(row, Column::unit_price, *h.unit_price_x);
    r.rate = _rate_of(row, t);
    _choose_readings(row, t, r);
    return r;
}

bool _begins_with_star(std::string_view text) { return remove_whitespace(text).starts_with('*'); }

// On fully electronic invoices a long name wraps and the amount stands on its first line, so
// the second line is a name-only row between its item and the next "*类别*" item.
bool _continues_previous(const std::vector<RowResult>& rows, std::size_t k) {
    return k > 0 && k + 1 < rows.size() && rows[k - 1].item && rows[k + 1].item &&
           _begins_with_star(rows[k + 1].name) && !_begins_with_star(rows[k].name);
}

// Item rows carry the "*分类*" names; name-only rows are their wrapped tails. A table with a rate
// column is a VAT invoice's.
void _mend_item_names(std::vector<RowResult>& rows, const Headings& h) {
    std::vector<std::string> names;
    for (const RowResult& r : rows) {
        if (r.item) names.push_back(r.name);
    }
    restore_category_stars(names, h.rate_x.has_value());
    auto name = names.begin();
    for (RowResult& r : rows) {
        if (r.item) r.name = std::move(*name++);
    }
}

std::vector<LineItem> _join_rows(const std::vector<RowResult>& rows) {
    std::vector<LineItem> items;
    std::string pending;
    // The item's name so far ends on a line that fills its column, so it goes on below.
    bool wraps = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowResult& r = rows[k];
        if (r.item) {
            items.push_back({pending + r.name, r.qty, r.amount, r.tax, r.model, r.unit, r.unit_price, r.rate, r.seq});
            pending.clear();
            wraps = r.fills_column;
        } else if (!items.empty() && r.in_number_column) {
            // Names wrap within their own column: below an item, a text alone in a column of
            // numbers is a seal's ring of words (the payee's name) stamped over the table.
        } else if ((wraps && pending.empty() && !_begins_with_star(r.name)) || _continues_previous(rows, k)) {
            items.back().name += r.name;
            wraps = r.fills_column;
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

// A rate read beside a line's amount and tax bears them out when the tax is the amount at that
// rate, rounded to the cent.
bool _bears_out(const LineItem& item, double rate) {
    return item.tax && std::fabs(item.amount * rate - *item.tax) <= RATE_CENT_TOLERANCE;
}

// A rate misread on a photo ("9%" read "90%") that its own line's amount and tax contradict gives
// way to a rate read on another line of the table that they bear out.
void _mend_rates(std::vector<LineItem>& items) {
    std::vector<double> borne_out;
    for (const LineItem& item : items) {
        if (item.rate && _bears_out(item, *item.rate) &&
            std::find(borne_out.begin(), borne_out.end(), *item.rate) == borne_out.end())
            borne_out.push_back(*item.rate);
    }
    for (LineItem& item : items) {
        if (!item.rate || !item.tax || item.amount == 0 || _bears_out(item, *item.rate)) continue;
        for (double rate : borne_out) {
            if (_bears_out(item, rate)) {
                item.rate = rate;
                break;
            }
        }
    }
}

// The figures of the table's lines read another way than first read, and why; `first` is the
// number of items read before this table's.
void _note_readings(const std::vector<RowResult>& results, const std::vector<LineItem>& items, std::size_t first,
                    std::vector<std::string>& notes) {
    std::size_t k = 0;
    for (const RowResult& r : results) {
        if (!r.item) continue;
        const std::string line =
            "第 " + std::to_string(first + k + 1) + " 项「" + (k < items.size() ? items[k].name : "") + "」";
        if (r.read_amount)
            notes.push_back(line + "金额读作 " + format_money(*r.read_amount) + "，按 " + format_money(r.amount) +
                            " 记录（与数量 × 单价相符）");
        if (r.read_tax)
            notes.push_back(line + "税额读作 " + format_money(*r.read_tax) + "，按 " + format_money(*r.tax) +
                            " 记录（与金额 × 税率相符）");
        ++k;
    }
}

// One table of the page: its band of rows between the heading row and its end, read into items,
// and its totals row's sums where the table ends on one.
void _read_table(const std::vector<TextLine>& lines, Headings h, const TableEnd& end, ItemTable& table) {
    const double end_y = end.y;
    if (end.totals_line) {
        const std::vector<TableCell> sums = _sum_row(lines, end_y);
        if (!h.amount_x) h.amount_x = _amount_column_of_sums(sums);
        if (!h.tax_x && h.rate_x && h.amount_x) h.tax_x = _tax_column_of_sums(sums, *h.amount_x);
        if (!table.sum_amount && !table.sum_tax) _read_sum_row(sums, h, table);
    }
    table.tax_column = table.tax_column || h.tax_x.has_value();
    table.qty_column = table.qty_column || h.qty_x.has_value();

    std::vector<const TextLine*> band;
    for (const TextLine& line : lines) {
        if (line.cy <= *h.name_y + BAND_MARGIN || line.cy >= end_y - BAND_MARGIN) continue;
        // Items print no yen sign: such a sum on the totals row is the row's, however a photo's
        // tilt left it a little above the totals word.
        if (end.totals_line && within(line.cy, end_y, ROW_HEIGHT) && is_yen_sum(table_cell(line))) continue;
        band.push_back(&line);
    }
    sort_row_order(band);

    const Table t(lines, h);
    std::vector<RowResult> results;
    for (const auto& row : group_rows(band, [](const TextLine* l) { return l->cy; })) {
        std::vector<TableCell> cells;
        cells.reserve(row.size());
        for (const TextLine* l : row) cells.push_back(table_cell(*l));
        if (auto r = _reduce_row(cells, t)) results.push_back(std::move(*r));
    }
    _mend_item_names(results, h);
    std::vector<LineItem> items = _join_rows(results);
    _mend_rates(items);
    _note_readings(results, items, table.items.size(), table.reading_notes);
    table.items.insert(table.items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

// The lines left of x, or from x on.
std::vector<TextLine> _side_of(const std::vector<TextLine>& lines, double x, bool right) {
    std::vector<TextLine> side;
    for (const TextLine& l : lines) {
        if ((l.cx >= x) == right) side.push_back(l);
    }
    return side;
}

}  // namespace

std::vector<LineItem> _find_items(const std::vector<TextLine>& lines) { return _read_item_table(lines).items; }

ItemTable _read_item_table(const std::vector<TextLine>& lines) {
    ItemTable table;
    if (lines.empty()) return table;
    const SpacedWords spaced(lines, TABLE_WORDS);
    const Headings h = find_headings(spaced, lines);
    if (!h.name_y) return table;
    const TableEnd end = find_table_end(spaced, lines, *h.name_y);
    const std::optional<double> split = second_table_at(spaced, lines, h);
    if (!split) {
        _read_table(lines, h, end, table);
        return table;
    }
    // Two tables side by side share their heading row and their end: the left one is read
    // first, then the right one, each by its own headings.
    for (bool right : {false, true}) {
        const std::vector<TextLine> side = _side_of(lines, *split, right);
        const SpacedWords side_spaced(side, TABLE_WORDS);
        const Headings side_h = find_headings(side_spaced, side);
        if (side_h.name_y) _read_table(side, side_h, end, table);
    }
    return table;
}

}  // namespace tessavel::parser
