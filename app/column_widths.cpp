/*
 * Divides a width in whole pixels among columns while keeping each at or above a minimum.
 * share_width does the arithmetic; drag_column fixes one column and passes the columns on either
 * side to it through _share_range. Nothing is kept between calls: widths go in and new ones come
 * out.
 */
#include "app/column_widths.h"

#include <algorithm>
#include <numeric>

namespace tessavel::app {

namespace {

// The columns from..to (exclusive) of `widths`, sharing `total`.
std::vector<int> _share_range(const std::vector<int>& widths, std::size_t from, std::size_t to, int total, int minimum) {
    const std::vector<int> part(widths.begin() + static_cast<std::ptrdiff_t>(from),
                                widths.begin() + static_cast<std::ptrdiff_t>(to));
    return share_width(part, total, minimum);
}

}  // namespace

std::vector<int> share_width(const std::vector<int>& wanted, int total, int minimum) {
    const std::size_t n = wanted.size();
    if (n == 0) return {};
    if (total <= minimum * static_cast<int>(n)) return std::vector<int>(n, minimum);
    // Columns whose part would be below the minimum get the minimum; the rest share the rest.
    std::vector<bool> at_minimum(n, false);
    std::vector<double> exact(n, minimum);
    // Giving one column the minimum shrinks what the others share and can push another below it,
    // so the shares are worked out again until a pass adds none. For {100, 300, 10}, total 400 and
    // minimum 50, the first pass pins the third column at 50; the second gives the others 87.5 and
    // 262.5.
    for (bool settled = false; !settled;) {
        settled = true;
        double weights = 0;
        int free_total = total;
        for (std::size_t i = 0; i < n; ++i) {
            // A wanted width of zero or less counts as 1, which keeps the divisor above zero.
            if (at_minimum[i]) free_total -= minimum;
            else weights += std::max(wanted[i], 1);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (at_minimum[i]) continue;
            exact[i] = free_total * std::max(wanted[i], 1) / weights;
            if (exact[i] < minimum) {
                at_minimum[i] = true;
                settled = false;
            }
        }
    }
    // Whole pixels: each its part rounded down, the pixels left over to the largest remainders.
    std::vector<int> widths(n);
    for (std::size_t i = 0; i < n; ++i) widths[i] = at_minimum[i] ? minimum : static_cast<int>(exact[i]);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // A pinned column's exact share lies below its width, so its remainder is negative and it
    // sorts behind the free ones. The sort is stable, so equal remainders favour the left: 87.5
    // and 262.5 become 88 and 262.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return exact[a] - widths[a] > exact[b] - widths[b]; });
    int left_over = total - std::accumulate(widths.begin(), widths.end(), 0);
    for (std::size_t k = 0; left_over > 0; k = (k + 1) % n, --left_over) ++widths[order[k]];
    return widths;
}

std::vector<int> drag_column(const std::vector<int>& widths, std::size_t index, int width, int total, int minimum) {
    const std::size_t n = widths.size();
    const int others_least = minimum * static_cast<int>(n - 1);
    if (index >= n || total - others_least < minimum) return share_width(widths, total, minimum);
    // The check above guarantees that the upper bound is not below the lower one, as std::clamp
    // requires.
    width = std::clamp(width, minimum, total - others_least);
    std::vector<int> result = widths;
    result[index] = width;
    const std::size_t after = n - index - 1;
    const int before_total = std::accumulate(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(index), 0);
    const int room_after = total - before_total - width;
    std::vector<int> before_part(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<int> after_part;
    // The columns before keep their widths as long as those after can take up the change. With
    // {100, 100, 200}, total 400 and minimum 50, dragging the first to 200 leaves 200 for the
    // others, which become 67 and 133.
    if (after > 0 && room_after >= minimum * static_cast<int>(after)) {
        after_part = _share_range(widths, index + 1, n, room_after, minimum);
    } else {
        after_part.assign(after, minimum);
        // With the same widths, dragging the second to 280 leaves 20 for the third; it gets 50,
        // and the first shrinks to 400 - 280 - 50 = 70.
        before_part = _share_range(widths, 0, index, total - width - minimum * static_cast<int>(after), minimum);
    }
    std::copy(before_part.begin(), before_part.end(), result.begin());
    std::copy(after_part.begin(), after_part.end(), result.begin() + static_cast<std::ptrdiff_t>(index + 1));
    return result;
}

}  // namespace tessavel::app
