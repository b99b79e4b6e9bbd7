#include "parser/model_tail.h"

#include <cstddef>
#include <vector>

#include "common/utf8_text.h"

namespace tessavel::parser {

namespace {

// A Chinese character or a full-width form is about twice as wide as a Latin letter or a figure.
double _width_units(char32_t c) { return c >= 0x2E80 ? 1.0 : 0.5; }

bool _latin_or_figure(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// The part of the box from `left` to `right` as a box of its own.
TextLine _part(const TextLine& line, double left, double right) {
    return {(left + right) / 2, line.cy, {}, (right - left) / 2};
}

}  // namespace

std::optional<NameAndModel> split_model_tail(const TextLine& line, const TableColumns& columns) {
    if (line.half_width <= 0) return std::nullopt;
    const std::u32string text = decode_utf8(line.text);
    std::vector<double> start(text.size() + 1, 0);  // each character's start, in width units
    for (std::size_t i = 0; i < text.size(); ++i) start[i + 1] = start[i] + _width_units(text[i]);
    if (start.back() <= 0) return std::nullopt;
    const double left = line.cx - line.half_width, unit = 2 * line.half_width / start.back();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!_latin_or_figure(text[i]) || _width_units(text[i - 1]) < 1) continue;
        const double cut = left + start[i] * unit;
        if (columns.column_of(_part(line, cut, line.cx + line.half_width)) != Column::model ||
            columns.column_of(_part(line, left, cut)) != Column::name)
            continue;
        return NameAndModel{encode_utf8(std::u32string_view(text).substr(0, i)), encode_utf8(std::u32string_view(text).substr(i))};
    }
    return std::nullopt;
}

}  // namespace tessavel::parser
