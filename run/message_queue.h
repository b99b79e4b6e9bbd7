#pragma once
// The only object the worker and the window share: unbounded, first in first out.

#include <deque>
#include <mutex>
#include <optional>

#include "run/run_message.h"

namespace tessavel::run {

class MessageQueue {
public:
    /// Never blocks beyond the short internal lock; the queue has no bound.
    void put(RunMessage message);

    /// The oldest message, or std::nullopt at once when there is none.
    std::optional<RunMessage> try_take();

private:
    std::mutex mutex_;
    std::deque<RunMessage> messages_;
};

}  // namespace tessavel::run
