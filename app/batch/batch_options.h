#pragma once
// The command line of tessavel-batch.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavel::batch {

struct BatchOptions {
    std::string folder;                ///< UTF-8, as given
    bool use_pdf = true;
    std::optional<std::string> jsonl;  ///< where to write the records, one JSON object a line
    bool help = false;
    bool version = false;
};

/// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads the arguments after the program's own path. Throws UsageError.
BatchOptions parse_batch_args(const std::vector<std::string>& args);

/// The text of --help.
std::string usage_text();

}  // namespace tessavel::batch
