/*
 * Writes JSON tokens straight into strings, escaping text byte by byte and printing doubles
 * independently of the locale.
 */
#include "common/json_text.h"

#include <charconv>
#include <cmath>

namespace tessavel {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Tested unsigned: where char is signed, UTF-8 bytes from 0x80 up are negative and
            // would pass for control characters.
            if (byte < 0x20) {
                static constexpr char HEX[] = "0123456789abcdef";
                out += "\\u00";
                out += HEX[byte >> 4];
                out += HEX[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string json_number(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    // No terminator is written, so result.ptr marks the end; 64 bytes hold any double's shortest
    // form.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace tessavel
