#pragma once
// Runs a piece of a test in a forked child, so that its peak memory is its own and limits
// set for it (file size) do not reach the test runner.

#include <functional>
#include <optional>
#include <string>

namespace tessavel::testing {

struct ChildOutcome {
    std::string report;       ///< what the body returned, or "threw <text>"
    long peak_rss_kb = 0;     ///< the child's peak resident memory
    int exit_code = -1;       ///< 128 + signal when killed
};

/// Runs `body` in a child process and waits for it. `max_file_bytes`, when given, limits the
/// size of every file the child writes (writes beyond it fail as on a full disk).
ChildOutcome run_in_child(const std::function<std::string()>& body,
                          std::optional<long> max_file_bytes = std::nullopt);

}  // namespace tessavel::testing
