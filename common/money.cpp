#include "common/money.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace tessavel {

namespace {

// The value in hundredths, rounded half to even on the exact binary value, when it fits in
// 64 bits. value = m * 2^e with m a 53-bit integer, so 100 * m fits and the division by 2^-e
// is an exact shift.
std::optional<std::int64_t> _hundredths(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const bool negative = std::signbit(value);
    int exp2 = 0;
    const double frac = std::frexp(std::fabs(value), &exp2);  // |value| = frac * 2^exp2
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 53));
    const int shift = 53 - exp2;  // |value| = mantissa / 2^shift
    const std::uint64_t scaled = mantissa * 100U;
    std::uint64_t q = 0;
    if (shift <= 0) {
        if (shift < -3) return std::nullopt;  // beyond 2^56 hundredths: keep it simple
        q = scaled << (-shift);
    } else if (shift >= 64) {
        q = 0;  // below 2^-4 hundredths: rounds to zero
    } else {
        q = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1U))) ++q;
    }
    if (q > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto signed_q = static_cast<std::int64_t>(q);
    return negative ? -signed_q : signed_q;
}

std::string _group_thousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[i];
        const std::size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

}  // namespace

double round2(double value) {
    const auto q = _hundredths(value);
    if (!q) return value;
    return static_cast<double>(*q) / 100.0;
}

std::string format_money(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    const auto q = _hundredths(value);
    if (!q) {
        // Only amounts beyond 10^16 get here; they carry no cents worth showing.
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 0);
        std::string digits(buf, res.ptr);
        return std::string(value < 0 ? "-" : "") + _group_thousands(digits) + ".00";
    }
    const bool negative = *q < 0;
    const std::uint64_t abs_q = negative ? static_cast<std::uint64_t>(-(*q)) : static_cast<std::uint64_t>(*q);
    const std::string whole = std::to_string(abs_q / 100);
    const unsigned cents = static_cast<unsigned>(abs_q % 100);
    std::string out = negative ? "-" : "";
    out += _group_thousands(whole);
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

namespace {
// Far below a tenth of a percent, far above the error of a rate held as a double (0.13 * 100).
constexpr double WHOLE_PERCENT_SLACK = 1e-9;
}  // namespace

bool is_whole_percent(double rate) {
    const double percent = rate * 100;
    return std::fabs(percent - std::round(percent)) < WHOLE_PERCENT_SLACK;
}

std::string format_rate(double rate) {
    char text[48];
    std::snprintf(text, sizeof text, is_whole_percent(rate) ? "%.0f%%" : "%.1f%%", rate * 100);
    return text;
}

}  // namespace tessavel
