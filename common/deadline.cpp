/*
 * The watcher thread waits on a condition variable until the limit passes and it calls back, or
 * until the destructor wakes and joins it.
 */
#include "common/deadline.h"

#include <cstdio>
#include <string>

namespace tessavel {

// watcher_ is declared last, so the fields its thread uses are built before it starts.
Deadline::Deadline(std::chrono::milliseconds limit, std::function<void()> on_expiry)
    : limit_(limit), on_expiry_(std::move(on_expiry)), watcher_([this] { _watch(); }) {}

Deadline::~Deadline() {
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_one();
    watcher_.join();
}

bool Deadline::expired() const {
    const std::lock_guard lock(mutex_);
    return expired_;
}

void Deadline::_watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return finished_; })) return;
    expired_ = true;
    // Unlocked first, so the callback can call expired() without deadlocking.
    lock.unlock();
    if (on_expiry_) on_expiry_();
}

std::string seconds_text(std::chrono::milliseconds limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g 秒", std::chrono::duration<double>(limit).count());
    return text;
}

}  // namespace tessavel
