#pragma once
// File names as people read them. On POSIX a name is bytes: a folder unpacked from a zip made
// on a Chinese Windows machine holds GBK names, which no UTF-8 text (a workbook cell, a JSON
// line, a label) can carry. Such a name is shown decoded; the raw bytes stay the name for
// every file operation.

#include <string>
#include <string_view>

namespace tessavel {

/// `raw` itself when it is valid UTF-8; else its GB18030 reading (GB18030 covers GBK and
/// GB2312); else the valid UTF-8 parts with every other byte shown as "\xHH". Always valid
/// UTF-8. On Windows names arrive as UTF-16 and are returned unchanged.
std::string readable_name(std::string_view raw);

/// The same rule on every platform, for names that stay bytes on Windows too (a zip's members,
/// which Chinese Windows zips write in GBK without saying so).
std::string text_of_name_bytes(std::string_view raw);

}  // namespace tessavel
