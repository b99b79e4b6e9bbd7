#pragma once
// The command line of tessavel-batch.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::batch {

/// The option that leaves PDFs and OFDs unconverted, and the name it had first, still taken.
inline constexpr std::string_view NO_CONVERT = "--no-convert";
inline constexpr std::string_view NO_CONVERT_ALIAS = "--no-pdf";

struct BatchOptions {
    std::string folder;                ///< UTF-8, as given
    bool convert_documents = true;     ///< PDFs and OFDs are made page images; --no-convert turns it off
    std::string no_convert_option;     ///< the option that turned conversion off, as given: --no-convert or --no-pdf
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
