/*
 * Forks, runs the body in the child and sends its text back through a pipe, while the parent
 * collects the text, the exit status and the resource usage.
 */
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace tessavel::testing {

ChildOutcome run_in_child(const std::function<std::string()>& body, std::optional<long> max_file_bytes) {
    int fds[2];
    // On this early return `exit_code` keeps its default of -1.
    if (::pipe(fds) != 0) return {"pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) return {"fork failed"};
    if (child == 0) {
        ::close(fds[0]);
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of killing the
        // child.
        if (max_file_bytes) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(*max_file_bytes), static_cast<rlim_t>(*max_file_bytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            // A body that throws still exits with 0; only the report tells.
            text = std::string("threw ") + e.what();
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    char buf[4096];
    // Reading to the end comes before waiting: a report larger than the pipe holds would otherwise
    // block the child forever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) outcome.report.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    outcome.peak_rss_kb = usage.ru_maxrss;
    // For example, SIGKILL (9) gives 137.
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

}  // namespace tessavel::testing
