#pragma once
// The built programs started as a user's shell would start them, with their output kept, so
// tests can kill them mid-run or let them run into a full disk.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tessavel::testing {

struct ProgramOutcome {
    int exit_code = -1;  ///< 128 + signal when killed
    std::string out;     ///< standard output
    std::string err;     ///< standard error
    long peak_rss_kb = 0;
};

class Program {
public:
    /// Starts `argv` (argv[0] is the program's path). `max_file_bytes`, when given, limits the
    /// size of every file the program writes, as a full disk would.
    explicit Program(const std::vector<std::string>& argv, std::optional<long> max_file_bytes = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void kill_now();
    /// What the program has written to its standard error so far.
    std::string error_so_far() const;
    /// Waits for the end and collects the output.
    ProgramOutcome wait();

private:
    pid_t pid_ = -1;
    std::string out_path_, err_path_;
    std::optional<ProgramOutcome> outcome_;
};

/// Runs the program to its end.
ProgramOutcome run_program(const std::vector<std::string>& argv, std::optional<long> max_file_bytes = std::nullopt);

}  // namespace tessavel::testing
