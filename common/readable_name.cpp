/*
 * Turns a name's raw bytes into UTF-8 text, trying strict UTF-8, then GB18030, then hex escapes
 * for malformed bytes.
 */
#include "common/readable_name.h"

#include <cstdio>

#include "common/gb18030_text.h"
#include "common/utf8_text.h"

namespace tessavel {

namespace {

bool _is_utf8(std::string_view text) {
    bool valid = true;
    // valid holds only the latest verdict, so the false returned here must end the walk.
    for_each_code_point(text, [&valid](const CodePoint& c, std::size_t) { return valid = c.well_formed; });
    return valid;
}

std::string _escaped(std::string_view raw) {
    std::string out;
    for_each_code_point(raw, [&](const CodePoint& c, std::size_t at) {
        if (c.well_formed) {
            out.append(raw.substr(at, c.size));
            return true;
        }
        for (std::size_t k = at; k < at + c.size; ++k) {
            char hex[8];
            // Without the inner cast a signed char 0xD6 would widen to FFFFFFD6.
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(raw[k])));
            out += hex;
        }
        return true;
    });
    return out;
}

}  // namespace

std::string readable_name(std::string_view raw) {
#ifdef _WIN32
    return std::string(raw);
#else
    return text_of_name_bytes(raw);
#endif
}

std::string text_of_name_bytes(std::string_view raw) {
    // UTF-8 comes first because its multibyte text often decodes as GB18030 too, into wrong
    // characters.
    if (_is_utf8(raw)) return std::string(raw);
    if (auto decoded = utf8_from_gb18030(raw)) return *decoded;
    return _escaped(raw);
}

}  // namespace tessavel
