/*
 * Turns a raw file name into text that can be shown. Outside Windows it tries the bytes as UTF-8,
 * then as GB18030 through ICU, and last escapes what is malformed, which always yields a result.
 * UTF-8 has to come first, because many valid UTF-8 names also decode as GB18030, to the wrong
 * characters.
 */
#include "common/readable_name.h"

#ifndef _WIN32
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "common/utf8_text.h"
#endif

namespace tessavel {

#ifndef _WIN32
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};

bool _is_utf8(std::string_view text) {
    bool valid = true;
    // Returning false has to end the walk, or a later good code point would set valid back to
    // true.
    for_each_code_point(text, [&valid](const CodePoint& c, std::size_t) { return valid = c.well_formed; });
    return valid;
}

std::optional<std::string> _from_gb18030(std::string_view raw) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("GB18030", &status));
    if (U_FAILURE(status)) return std::nullopt;
    // A byte sequence GB18030 does not define is no GB18030 name: stop rather than substitute.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // GB18030 spends at least one byte per UTF-16 unit, so the byte count is enough, plus one for
    // the terminator.
    std::u16string wide(raw.size() + 1, u'\0');
    const int32_t units = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), raw.data(),
                                        static_cast<int32_t>(raw.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    // A unit takes at most three UTF-8 bytes; a surrogate pair is two units and takes four.
    std::string utf8(static_cast<std::size_t>(units) * 3 + 1, '\0');
    int32_t bytes = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, wide.data(), units, &status);
    if (U_FAILURE(status)) return std::nullopt;
    utf8.resize(static_cast<std::size_t>(bytes));
    return utf8;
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
            // The inner cast prevents sign extension where char is signed: byte 0xD6 prints as
            // \xD6, not \xFFFFFFD6.
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(raw[k])));
            out += hex;
        }
        return true;
    });
    return out;
}

}  // namespace
#endif

std::string readable_name(std::string_view raw) {
#ifdef _WIN32
    return std::string(raw);
#else
    if (_is_utf8(raw)) return std::string(raw);
    if (auto decoded = _from_gb18030(raw)) return *decoded;
    return _escaped(raw);
#endif
}

}  // namespace tessavel
