#pragma once
// The page's redundancy chooses how a figure is read. The recogniser confuses the marks inside
// a number: a full-width comma or stop for a comma or point ("¥123，118.11"), a space inside
// the number, a point for a thousands comma, a hyphen for either, a decimal point lost. Each
// confusion gives another reading of the same text; another statement of the same figure on the
// page (the amount in words, the totals row, the sum of the lines, a line's quantity × unit
// price or its tax at its rate) tells which one was printed. The one home of that rule: the
// finders give the readings and the sources, this chooses.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavel::parser {

/// The values the number at the start of `text` may stand for. First, when there is one, the
/// value the number pattern reads (mend_thousands, then NUM, then to_f32), whatever its
/// decimals; then the other readings the separator confusions allow, each an amount of at most
/// two decimals: the last separator the decimal point when one or two digits follow it and the
/// others thousands marks (each followed by three digits), every separator a thousands mark,
/// and for a run of digits alone its last two the cents of a lost point. Spaces between digits
/// are dropped. No value twice.
std::vector<double> figure_readings(std::string_view text);

/// The first of `readings` that one of `sources` states to the cent; none when none does.
std::optional<std::size_t> confirmed_reading(const std::vector<double>& readings, const std::vector<double>& sources);

/// Another reading of the figure `text`, read as `as_read`, that `source` states to the cent,
/// where `as_read` is not; else none.
std::optional<double> other_reading_confirmed(std::string_view text, double as_read, double source);

/// Whether two figures are the same sum of money, to the cent.
bool same_money(double a, double b);

}  // namespace tessavel::parser
