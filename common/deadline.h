#pragma once
// A time limit on a piece of work that cannot watch the clock itself (a library call that
// runs for as long as its input makes it): a watcher thread calls `on_expiry` once the time
// is up, and the library stops soon after.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tessavel {

class Deadline {
public:
    /// Starts the clock. `on_expiry` runs on the watcher thread, at most once.
    Deadline(std::chrono::milliseconds limit, std::function<void()> on_expiry);
    /// Stops the watcher; `on_expiry` never runs after this returns.
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    /// Whether the time ran out (and `on_expiry` was called).
    bool expired() const;
    std::chrono::milliseconds limit() const { return limit_; }

private:
    void _watch();

    std::chrono::milliseconds limit_;
    std::function<void()> on_expiry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    bool expired_ = false;
    std::thread watcher_;
};

/// "N 秒" for a limit, as the reasons say it.
std::string seconds_text(std::chrono::milliseconds limit);

}  // namespace tessavel
