/*
 * Looks up how likely one character is to be read as another and turns that into a matching cost.
 * The lookup is a binary search over a table fixed at compile time, so it depends on the table's
 * sort order.
 */
#include "parser/confusions.h"

#include <algorithm>
#include <array>

namespace tessavel::parser {

namespace {

constexpr Confusion TABLE[] = {
#include "parser/confusion_table.inc"
};

// A confusion seen in this share of a character's readings or more is as likely as any.
constexpr double LIKELIEST_SHARE = 0.05;

// The comparison is strict, so a repeated printed and read pair stops the build as surely as a
// misplaced row.
constexpr bool _ordered() {
    for (std::size_t i = 1; i < std::size(TABLE); ++i) {
        const Confusion& a = TABLE[i - 1];
        const Confusion& b = TABLE[i];
        if (a.printed > b.printed || (a.printed == b.printed && a.read >= b.read)) return false;
    }
    return true;
}
static_assert(_ordered(), "the confusion table is sorted by printed, then read character");

}  // namespace

std::span<const Confusion> confusions_of(char32_t printed) {
    const auto [first, last] = std::equal_range(std::begin(TABLE), std::end(TABLE), Confusion{printed, 0, 0, 0},
                                                [](const Confusion& a, const Confusion& b) { return a.printed < b.printed; });
    return {first, last};
}

double misreading_cost(const Confusion& c) {
    // Seen once in 40 readings, the share is 0.025, half of LIKELIEST_SHARE, so the cost is 0.5 -
    // 0.2 * 0.5 = 0.4.
    const double share = c.aligned > 0 ? static_cast<double>(c.times) / c.aligned : 0;
    const double likeliness = std::min(1.0, share / LIKELIEST_SHARE);
    return MEASURED_COST - (MEASURED_COST - LIKELIEST_COST) * likeliness;
}

double misreading_cost(char32_t printed, char32_t read) {
    if (printed == read) return 0;
    for (const Confusion& c : confusions_of(printed))
        if (c.read == read) return misreading_cost(c);
    return UNLIKELY_COST;
}

}  // namespace tessavel::parser
