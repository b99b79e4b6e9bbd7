/*
 * Tells a self-test request from a window start by argument position.
 */
#include "app/command_line.h"

namespace tessavel::app {

std::optional<std::string> selftest_folder(const std::vector<std::string>& args) {
    if (args.size() >= 3 && args[1] == SELFTEST_SWITCH) return args[2];
    return std::nullopt;
}

}  // namespace tessavel::app
