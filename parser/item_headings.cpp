#include "parser/item_headings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/utf8_text.h"
#include "parser/finders.h"
#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

enum class Heading { name, model, unit, qty, unit_price, amount, rate, tax, seq, none };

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
    bool short_name = false;  ///< the short name heading "项目", which a full one outranks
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
    if (auto x = _heading_x(spaced, lines, i, SEQ_HEADINGS, none)) return {Heading::seq, *x};
    // A name heading misread inside ("货物成应税劳务、服务名称") is still the table's.
    for (std::string_view w : NAME_HEADINGS) {
        if (!find_label(lines[i].text, w).empty()) return {Heading::name, lines[i].cx};
    }
    if (spaced.bare(i) == SHORT_NAME_HEADING) return {Heading::name, lines[i].cx, true};
    return {};
}

// A box whose left edge lies under `heading`'s box is the rest of that heading read apart
// ("金额" and "预（元）" of "金额（元）"): columns' headings stand apart.
bool _overlaps(const TextLine& l, const TextLine& heading) {
    return l.cx - l.half_width < heading.cx + heading.half_width;
}

// The nearest line to the right of `neighbour` on its row, past the rest of its own heading.
const TextLine* _next_heading_line(const std::vector<TextLine>& lines, const TextLine& neighbour) {
    const TextLine* next = nullptr;
    for (const TextLine& l : lines) {
        if (l.cx <= neighbour.cx || !within(l.cy, neighbour.cy, ROW_HEIGHT) || _overlaps(l, neighbour)) continue;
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

// The nearest line to the left of `neighbour` on its row and clear of it, right of `leftmost`'s box.
const TextLine* _previous_heading_line(const std::vector<TextLine>& lines, const TextLine& neighbour,
                                       const TextLine& leftmost) {
    const TextLine* previous = nullptr;
    for (const TextLine& l : lines) {
        if (l.cx >= neighbour.cx || !within(l.cy, neighbour.cy, ROW_HEIGHT) || _overlaps(neighbour, l) ||
            _overlaps(l, leftmost))
            continue;
        if (!previous || l.cx > previous->cx) previous = &l;
    }
    return previous;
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

// Whether the row right under `line` (past its own row) states at least three figures, as the
// table's first line does under its heading row and no line under a party's name does.
bool _figures_row_below(const std::vector<TextLine>& lines, const TextLine& line) {
    const TextLine* next = nullptr;
    for (const TextLine& l : lines) {
        if (l.cy - line.cy >= ROW_HEIGHT && (!next || l.cy < next->cy)) next = &l;
    }
    if (!next) return false;
    constexpr std::size_t FIRST_LINE_FIGURES = 3;
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const TextLine& l) {
               return within(l.cy, next->cy, ROW_HEIGHT) && table_cell(l).value;
           })) >= FIRST_LINE_FIGURES;
}

// A part of a name heading, read as the form's words are ("名称", "名", "日名称"), or a text
// ending as one ends ("货物晚放税分务，服务名称"): the long older heading misread before its end.
bool _reads_name_heading_part(const std::string& bare) {
    constexpr std::size_t END_CHARACTERS = 4;
    return std::any_of(NAME_HEADINGS.begin(), NAME_HEADINGS.end(), [&](std::string_view w) {
        if (!find_label(w, bare).empty()) return true;
        const std::u32string chars = decode_utf8(w);
        const std::string end = encode_utf8(std::u32string_view(chars).substr(chars.size() - std::min(chars.size(), END_CHARACTERS)));
        return bare.size() > end.size() && bare.ends_with(end);
    });
}

// A photo may keep only a part of the name heading ("名称" of "项目名称", "名"; read as the
// form's words are, "日名称"): such a box,
// with no other text, still heads the name column left of every column heading of its row,
// where one stands there or, every heading of the row misread, the table's first line of
// figures stands right under it.
std::optional<HeadingAt> _name_heading_part(const SpacedWords& spaced, const std::vector<TextLine>& lines,
                                            const std::vector<const TextLine*>& column_headings) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& bare = spaced.bare(i);
        if (bare.empty() || !_reads_name_heading_part(bare)) continue;
        const auto on_row = [&](const TextLine* c) { return within(c->cy, lines[i].cy, ROW_HEIGHT); };
        const auto right_of = [&](const TextLine* c) { return c->cx > lines[i].cx; };
        const bool headed = std::any_of(column_headings.begin(), column_headings.end(), on_row);
        if ((headed || _figures_row_below(lines, lines[i])) &&
            std::all_of(column_headings.begin(), column_headings.end(),
                        [&](const TextLine* c) { return !on_row(c) || right_of(c); }))
            return HeadingAt{&lines[i], lines[i].cx};
    }
    return std::nullopt;
}

// Receipts may print a subtitle such as "收费项目明细" above the table; the name heading that
// stands on the amount heading's row is the table's own.
}  // namespace

Headings find_headings(const SpacedWords& spaced, const std::vector<TextLine>& lines) {
    Headings h;
    std::vector<HeadingAt> name_rows, short_names, models, units, unit_prices, rates, seqs;
    std::optional<double> amount_y;
    const TextLine* amount = nullptr;
    std::vector<const TextLine*> column_headings;  ///< every heading but the name's
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const HeadingLine heading = _heading_of(spaced, lines, i);
        const HeadingAt at{&lines[i], heading.x};
        if (heading.kind != Heading::name && heading.kind != Heading::none) column_headings.push_back(&lines[i]);
        if (heading.kind == Heading::name) {
            (heading.short_name ? short_names : name_rows).push_back(at);
        } else if (heading.kind == Heading::qty && !h.qty_x) {
            h.qty_x = heading.x;
        } else if (heading.kind == Heading::unit_price) {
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
        } else if (heading.kind == Heading::seq) {
            seqs.push_back(at);
        }
    }
    name_rows.insert(name_rows.end(), short_names.begin(), short_names.end());
    if (name_rows.empty()) {
        if (auto part = _name_heading_part(spaced, lines, column_headings)) name_rows.push_back(*part);
    }
    if (name_rows.empty()) return h;
    // The unit price that guides to a misread amount heading is one on a name heading's row:
    // "标准" is read in an item's model too ("标准间").
    for (const HeadingAt& unit_price : unit_prices) {
        if (h.amount_x || !_on_row(name_rows, unit_price.line->cy)) continue;
        h.amount_x = _next_heading(lines, *unit_price.line, NOT_AMOUNT_COLUMN);
        if (h.amount_x) {
            amount_y = unit_price.line->cy;
            amount = _next_heading_line(lines, *unit_price.line);
        }
        break;
    }
    const HeadingAt* name = &name_rows.front();
    if (amount_y) {
        if (const HeadingAt* level = _on_row(name_rows, *amount_y)) name = level;
    }
    h.name_y = name->line->cy;
    h.name_x = name->x;
    const auto x_of = [](const HeadingAt* at) { return at ? std::optional<double>(at->x) : std::nullopt; };
    h.model_x = x_of(_on_row(models, *h.name_y));
    h.seq_x = x_of(_on_row(seqs, *h.name_y));
    const HeadingAt* unit = _on_row(units, *h.name_y);
    h.unit_x = x_of(unit);
    // The invoices print the model between the name and the unit: a misread model heading
    // ("格型") stands there; the receipts print none, nothing standing between.
    if (!h.model_x && unit) {
        const TextLine* model = _previous_heading_line(lines, *unit->line, *name->line);
        if (model && !has_digit(model->text) && has_ideograph_or_star(model->text) &&
            !contains_any(model->text, NOT_MODEL_COLUMN))
            h.model_x = model->cx;
    }
    // Every form prints the quantity right after the unit: a misread quantity heading ("量")
    // stands there.
    if (!h.qty_x && unit) h.qty_x = _next_heading(lines, *unit->line, NOT_QTY_COLUMN);
    h.unit_price_x = x_of(_on_row(unit_prices, *h.name_y));
    // And before the unit price: with its heading lost altogether, its column stands between.
    if (!h.qty_x && unit && h.unit_price_x && *h.unit_price_x > unit->x) h.qty_x = (unit->x + *h.unit_price_x) / 2;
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

std::vector<ColumnHeading> Headings::columns() const {
    std::vector<ColumnHeading> found;
    const std::pair<Column, const std::optional<double>*> all[] = {
        {Column::name, &name_x},   {Column::model, &model_x},           {Column::unit, &unit_x},
        {Column::qty, &qty_x},     {Column::unit_price, &unit_price_x}, {Column::amount, &amount_x},
        {Column::rate, &rate_x},   {Column::tax, &tax_x},               {Column::seq, &seq_x}};
    for (const auto& [kind, x] : all) {
        if (*x) found.push_back({kind, **x});
    }
    return found;
}

std::optional<double> second_table_at(const SpacedWords& spaced, const std::vector<TextLine>& lines,
                                      const Headings& h) {
    if (!h.name_y) return std::nullopt;
    std::vector<HeadingLine> row;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!within(lines[i].cy, *h.name_y, ROW_HEIGHT)) continue;
        const HeadingLine heading = _heading_of(spaced, lines, i);
        if (heading.kind != Heading::none) row.push_back(heading);
    }
    std::stable_sort(row.begin(), row.end(), [](const HeadingLine& a, const HeadingLine& b) { return a.x < b.x; });
    // Left to right: a name heading, an amount heading, then a name heading again.
    bool name = false, amount = false;
    for (std::size_t k = 0; k < row.size(); ++k) {
        if (row[k].kind == Heading::name && name && amount && k > 0) return (row[k - 1].x + row[k].x) / 2;
        if (row[k].kind == Heading::name) name = true;
        if (row[k].kind == Heading::amount && name) amount = true;
    }
    return std::nullopt;
}

}  // namespace tessavel::parser
