/*
 * Runs a program as a child process with its output sent to two temporary files. Files, unlike
 * pipes, can be read while the child runs and never block it when nobody reads. The constructor
 * starts the child, waiting reaps it once and keeps the outcome, and the destructor kills and
 * reaps a child nobody waited for before it removes the files.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

namespace {

std::string _temp_file(const char* what) {
    std::string name = "/tmp/tessavel-program-" + std::string(what) + "-XXXXXX";
    // mkstemp replaces the X characters in place and creates the file, which is why the child
    // opens it without O_CREAT.
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) ::close(fd);
    return name;
}

}  // namespace

Program::Program(const std::vector<std::string>& argv, std::optional<long> max_file_bytes)
    : out_path_(_temp_file("out")), err_path_(_temp_file("err")) {
    // Built before the fork, so the child needs no allocation. The pointers refer to `argv`, and
    // execv needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    // The parent returns here, also when the fork failed and pid_ is -1; the rest runs in the
    // child only.
    if (pid_ != 0) return;
    const int out = ::open(out_path_.c_str(), O_WRONLY | O_TRUNC);
    const int err = ::open(err_path_.c_str(), O_WRONLY | O_TRUNC);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Going over the limit normally kills by SIGXFSZ. With the signal ignored, which execv
    // preserves, the write fails with an error the program can handle. The limit also covers its
    // redirected output.
    if (max_file_bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(*max_file_bytes), static_cast<rlim_t>(*max_file_bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
}

Program::~Program() {
    if (pid_ > 0 && !outcome_) {
        kill_now();
        wait();
    }
    ::unlink(out_path_.c_str());
    ::unlink(err_path_.c_str());
}

// Only sends the signal; wait() must still reap the child, and reports 128 + 9 = 137 if the signal
// ended it.
void Program::kill_now() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

std::string Program::error_so_far() const { return read_bytes(err_path_); }

ProgramOutcome Program::wait() {
    // A child can be reaped only once, so later calls return the stored outcome.
    if (outcome_) return *outcome_;
    ProgramOutcome outcome;
    int status = 0;
    rusage usage{};
    // wait4 also gives the resource usage of this one child. If there is none to wait for,
    // exit_code stays -1.
    if (pid_ > 0 && ::wait4(pid_, &status, 0, &usage) == pid_) {
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.peak_rss_kb = usage.ru_maxrss;
    }
    outcome.out = read_bytes(out_path_);
    outcome.err = read_bytes(err_path_);
    outcome_ = outcome;
    return outcome;
}

ProgramOutcome run_program(const std::vector<std::string>& argv, std::optional<long> max_file_bytes) {
    Program program(argv, max_file_bytes);
    return program.wait();
}

}  // namespace tessavel::testing
