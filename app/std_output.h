#pragma once
// The process's standard output and error, which a Windows build without a console lacks.
// Writing never fails the caller: errors are ignored.

#include <string_view>

namespace tessavel::app {

/// The platform's line end: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view LINE_END = "\r\n";
#else
inline constexpr std::string_view LINE_END = "\n";
#endif

/// True when the process has a standard output to write to.
bool has_standard_output();

/// Writes UTF-8 `text` to the standard output and flushes it, if there is one.
void write_standard_output(std::string_view text);

/// Writes UTF-8 `text` to the standard error and flushes it, if there is one.
void write_standard_error(std::string_view text);

}  // namespace tessavel::app
