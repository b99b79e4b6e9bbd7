#include "checks/amounts.h"

#include <cmath>

#include "common/money.h"

namespace tessavel::checks {

namespace {

constexpr double CENT = 0.01;
// Far below a cent and far above the error of a rounded double of any invoice's size.
constexpr double SLACK = 1e-6;

}  // namespace

bool differs(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a != b;
    return std::abs(round2(a) - round2(b)) > CENT + SLACK;
}

std::string difference_note(const std::string& label_a, double a, const std::string& label_b, double b) {
    return label_a + " " + format_money(a) + "，" + label_b + " " + format_money(b) + "，相差 " +
           format_money(std::abs(a - b));
}

}  // namespace tessavel::checks
