/*
 * Answers yes-or-no questions about UTF-8 text for the parser, by code point or by ending.
 */
#include "parser/unicode_text.h"

#include <unicode/uchar.h>

namespace tessavel::parser {

bool has_digit(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](CodePoint c, std::size_t) {
        // `found` is overwritten at each code point, so the walk must end at the first hit: going
        // on, "7a" would finish as false.
        found = u_isdigit(static_cast<UChar32>(c.value));
        return !found;
    });
    return found;
}

bool has_ideograph_or_star(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](CodePoint c, std::size_t) {
        found = c.value == '*' || (c.value >= 0x4E00 && c.value <= 0x9FFF);
        return !found;
    });
    return found;
}

bool ends_with_colon(std::string_view text) {
    return text.ends_with(":") || text.ends_with("：");
}

}  // namespace tessavel::parser
