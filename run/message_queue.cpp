/*
 * Passes messages between threads under one mutex, held only while the deque is touched.
 */
#include "run/message_queue.h"

namespace tessavel::run {

void MessageQueue::put(RunMessage message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::optional<RunMessage> MessageQueue::try_take() {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    // Moved out first, since pop_front destroys the element.
    RunMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

}  // namespace tessavel::run
