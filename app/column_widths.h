#pragma once
// The widths of the result list's columns: they always share the list's whole width, so the
// list never scrolls sideways, and each keeps its part of it as the window grows or shrinks.

#include <cstddef>
#include <vector>

namespace tessavel::app {

/// Widths for columns that share `total` pixels in the proportions of `wanted`, each at least
/// `minimum`, adding up to `total` exactly (to more only when `total` cannot give every column
/// its minimum).
std::vector<int> share_width(const std::vector<int>& wanted, int total, int minimum);

/// The widths once column `index` of `widths` (which share `total`) has been dragged to
/// `width`: the columns after it share what is left in their proportions, and those before it
/// too when it is the last or they cannot; the dragged column gives way only where the others
/// would fall below `minimum`.
std::vector<int> drag_column(const std::vector<int>& widths, std::size_t index, int width, int total, int minimum);

}  // namespace tessavel::app
