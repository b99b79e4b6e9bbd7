/*
 * Escapes text for storage and decodes it again, each in one left-to-right walk over bytes. Both
 * walks ask the same recogniser whether a seven-byte escape starts at the current position.
 * Escaping gives up at the first malformed sequence, while unescaping copies through whatever it
 * does not recognise.
 */
#include "excel_out/xlsx_text.h"

#include <cstdio>

#include "common/utf8_text.h"

namespace tessavel::excel_out {

namespace {

// A carriage return is legal XML but every XML reader turns it into a line feed.
bool _needs_escape(char32_t cp) {
    return (cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0xFFFE || cp == 0xFFFF;
}

bool _is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" starting at `pos`.
bool _is_escape_at(std::string_view s, std::size_t pos) {
    // The length test comes first so that `s[pos + 6]` stays inside the text. It also makes a
    // position at the very end answer false, which the search for a second surrogate relies on.
    if (pos + 7 > s.size() || s[pos] != '_' || s[pos + 1] != 'x' || s[pos + 6] != '_') return false;
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        if (!_is_hex(s[i])) return false;
    }
    return true;
}

void _append_escape(std::string& out, unsigned unit) {
    // Seven characters and the terminating null: exactly enough for a unit up to FFFF, and callers
    // pass nothing larger.
    char buf[8];
    std::snprintf(buf, sizeof buf, "_x%04X_", unit);
    out += buf;
}

// Needs `_is_escape_at` to have held at `pos`: with four checked hex digits, stoul cannot throw.
unsigned _escape_unit(std::string_view s, std::size_t pos) {
    return static_cast<unsigned>(std::stoul(std::string(s.substr(pos + 2, 4)), nullptr, 16));
}

}  // namespace

std::optional<std::string> escape_xlsx_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (_is_escape_at(utf8, pos)) {
            out += "_x005F_";  // the underscore itself, escaped
            // Only the underscore is consumed, so "_x0041_" is stored as "_x005F_x0041_", and its
            // closing underscore is still tested as the start of another escape.
            ++pos;
            continue;
        }
        const CodePoint c = code_point_at(utf8, pos);
        if (!c.well_formed) return std::nullopt;
        if (_needs_escape(c.value)) {
            _append_escape(out, static_cast<unsigned>(c.value));
        } else {
            out.append(utf8.substr(pos, c.size));
        }
        pos += c.size;
    }
    return out;
}

std::string unescape_xlsx_text(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    std::size_t pos = 0;
    while (pos < stored.size()) {
        if (!_is_escape_at(stored, pos)) {
            out += stored[pos++];
            continue;
        }
        char32_t unit = _escape_unit(stored, pos);
        std::size_t next = pos + 7;
        if (unit >= 0xD800 && unit <= 0xDBFF && _is_escape_at(stored, next)) {
            const unsigned low = _escape_unit(stored, next);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D followed by DE00 gives 10000 + F400 + 200 = 1F600, all in hex.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                next += 7;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.append(stored.substr(pos, 7));  // a lone surrogate has no text to show
            pos += 7;
            continue;
        }
        append_utf8(out, unit);
        pos = next;
    }
    return out;
}

}  // namespace tessavel::excel_out
