#pragma once
// Text in GB18030, the Chinese national encoding that holds GBK and GB2312: names from Chinese
// Windows zips, XML parts that declare it.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel {

/// `bytes` read as GB18030, as UTF-8; nothing when they hold a sequence GB18030 does not define.
std::optional<std::string> utf8_from_gb18030(std::string_view bytes);

}  // namespace tessavel
