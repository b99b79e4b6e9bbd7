/*
 * Converts GB18030 bytes to UTF-8 through ICU, going by way of UTF-16. Both buffers are sized for
 * the worst case up front, so no measuring pass is needed. Any ICU failure gives nothing, not
 * partial text.
 */
#include "common/gb18030_text.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

namespace tessavel {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};

}  // namespace

std::optional<std::string> utf8_from_gb18030(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("GB18030", &status));
    if (U_FAILURE(status)) return std::nullopt;
    // A byte sequence GB18030 does not define is no GB18030 text: stop rather than substitute.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // No GB18030 character yields more UTF-16 units than it has bytes; the extra unit leaves room
    // for the terminator.
    std::u16string wide(bytes.size() + 1, u'\0');
    const int32_t units = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units.
    std::string utf8(static_cast<std::size_t>(units) * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, wide.data(), units, &status);
    if (U_FAILURE(status)) return std::nullopt;
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

}  // namespace tessavel
