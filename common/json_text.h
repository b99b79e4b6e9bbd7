#pragma once
// JSON text for the machine-readable outputs (the batch command's --jsonl, the OCR tool).

#include <string>
#include <string_view>

namespace tessavel {

/// `text` as a JSON string literal, quotes included: `"` and `\` escaped, \n, \r and \t by
/// their short forms, the other control characters below U+0020 as \u00XX. Every other byte
/// passes through as it is, so UTF-8 stays UTF-8.
std::string json_string(std::string_view text);

/// `value` as a JSON number, the shortest form that reads back to the same double; null when
/// it is not finite (JSON has no NaN or infinity).
std::string json_number(double value);

}  // namespace tessavel
