#pragma once
// What the command line asks for: the self-test on a folder, or the window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::app {

inline constexpr std::string_view SELFTEST_SWITCH = "--selftest";

/// The folder of a self-test when `args` (the program's path first, all UTF-8) hold at least
/// two arguments and the first is exactly SELFTEST_SWITCH; further arguments are ignored.
/// Anything else means the window.
std::optional<std::string> selftest_folder(const std::vector<std::string>& args);

}  // namespace tessavel::app
