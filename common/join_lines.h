#pragma once
// Lines of a message or a report joined into one text.

#include <string>
#include <string_view>
#include <vector>

namespace tessavel {

/// The lines with `separator` between them (none after the last), line feeds unless told.
std::string join_lines(const std::vector<std::string>& lines, std::string_view separator = "\n");

}  // namespace tessavel
