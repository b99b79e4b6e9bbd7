#pragma once

#include <string>

namespace tessavel {

/// Appends one code point, encoded as UTF-8, to `out`. The caller passes a valid scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace tessavel
