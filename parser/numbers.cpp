/*
 * Turns figures as read into doubles. Mending has to come before conversion: to_f32 drops commas
 * but refuses a second point, so "13.089.63" gives no value until mend_thousands has made it
 * "13,089.63".
 */
#include "parser/numbers.h"

#include "parser/patterns.h"

#include <charconv>
#include <limits>
#include <string>

#include <unicode/uchar.h>

#include "common/utf8_text.h"

namespace tessavel::parser {

const Pattern& _num() {
    static const Pattern pattern(NUM);
    return pattern;
}

namespace {

bool _ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool _separator(char c) { return c == '.' || c == ','; }

}  // namespace

std::string mend_thousands(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 1; i + 4 < out.size(); ++i) {
        if (_separator(out[i]) && _ascii_digit(out[i - 1]) && _ascii_digit(out[i + 1]) && _ascii_digit(out[i + 2]) &&
            _ascii_digit(out[i + 3]) && _separator(out[i + 4]) && (i + 5 < out.size() && _ascii_digit(out[i + 5])))
            out[i] = ',';
    }
    return out;
}

std::optional<double> to_f32(std::string_view text) {
    // Rewritten in ASCII so the conversion does not depend on the script of the digits, nor
    // on the process locale.
    std::string ascii;
    ascii.reserve(text.size());
    bool has_digit = false;
    bool has_point = false;
    // Set by a nonzero digit before the point; it later tells a number too large from one too
    // small.
    bool nonzero_integer = false;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint point = code_point_at(text, at);
        at += point.size;
        const char32_t c = point.value;
        if (c == ',' || c == ' ') continue;
        if (c == '.') {
            if (has_point) return std::nullopt;
            has_point = true;
            ascii.push_back('.');
            continue;
        }
        if (!u_isdigit(static_cast<UChar32>(c))) return std::nullopt;
        const int32_t value = u_charDigitValue(static_cast<UChar32>(c));
        if (value < 0 || value > 9) return std::nullopt;
        has_digit = true;
        if (!has_point && value != 0) nonzero_integer = true;
        ascii.push_back(static_cast<char>('0' + value));
    }
    // Refuses the empty text, "." and "," alike.
    if (!has_digit) return std::nullopt;
    double result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result,
                                              std::chars_format::fixed);
    // from_chars reports overflow and underflow with this same error and leaves result untouched.
    // Four hundred nines give infinity; "0." with four hundred zeros and a 1 gives 0.
    if (error == std::errc::result_out_of_range)
        return nonzero_integer ? std::numeric_limits<double>::infinity() : 0.0;
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return result;
}

}  // namespace tessavel::parser
