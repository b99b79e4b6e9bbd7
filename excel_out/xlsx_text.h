#pragma once
// Texts as an xlsx file stores them. XML cannot carry most control characters, so the file
// format escapes them as "_xHHHH_" (a UTF-16 unit in hex); a literal "_xHHHH_" in the text then
// needs its underscore escaped ("_x005F_") to read back as typed.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel::excel_out {

/// The stored form of a UTF-8 text: control characters other than tab and line feed (carriage
/// return included, which XML readers would turn into a line feed), and U+FFFE/U+FFFF, escaped;
/// everything else unchanged. No value when `utf8` is not
/// valid UTF-8 (encoded surrogates and overlong forms included): such bytes have no stored form.
std::optional<std::string> escape_xlsx_text(std::string_view utf8);

/// The text a spreadsheet program shows for a stored text.
std::string unescape_xlsx_text(std::string_view stored);

}  // namespace tessavel::excel_out
