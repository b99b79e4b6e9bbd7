/*
 * Checks that an empty queue answers at once and that one reader sees a writer thread's messages
 * in the order they were put.
 */
#include "run/message_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessavel::run {
namespace {

TEST(MessageQueue, TakeReturnsAtOnceWhenEmpty) {
    MessageQueue q;
    EXPECT_FALSE(q.try_take().has_value());
}

TEST(MessageQueue, KeepsTheOrderOfEveryPutAcrossThreads) {
    MessageQueue q;
    constexpr int COUNT = 20000;
    std::thread producer([&q] {
        for (int i = 1; i <= COUNT; ++i) q.put(ProgressMessage{i, COUNT, "x.jpg"});
    });
    int expected = 1;
    // Polls without waiting: an empty take loops again, and the count moves on only with the next
    // number.
    while (expected <= COUNT) {
        if (auto message = q.try_take()) {
            const auto* progress = std::get_if<ProgressMessage>(&*message);
            ASSERT_NE(progress, nullptr);
            ASSERT_EQ(progress->i, expected);
            ++expected;
        }
    }
    producer.join();
    EXPECT_FALSE(q.try_take().has_value());
}

}  // namespace
}  // namespace tessavel::run
