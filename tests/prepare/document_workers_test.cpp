/*
 * Runs for_each_document over several groupings with a job that records, under a mutex, the
 * thread, the context and the finishing order of each document. The checks come after the call has
 * returned and read these records without the lock, so they rely on every job having ended by
 * then. A second callback records the order in which documents are announced and whether that
 * happens on the calling thread. The last test bounds the number of workers document_workers()
 * proposes.
 */
#include "prepare/document_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>


namespace tessavel::prepare {
namespace {

struct WorkersCase {
    const char* name;
    // Document indexes by group. Together they must cover 0 to count - 1 once each, because the
    // checks compare against exactly that range.
    std::vector<std::vector<std::size_t>> groups;
    int workers;
};

class DocumentWorkers : public ::testing::TestWithParam<WorkersCase> {};

// Each document is converted once, on its thread's own context; the documents of a group
// one after the other on one thread; never more at once than asked; and the calling thread
// hears of every document in order.
TEST_P(DocumentWorkers, ConvertEachDocumentOnceWithinTheBound) {
    const WorkersCase& c = GetParam();
    std::size_t count = 0;
    for (const auto& g : c.groups) count += g.size();

    std::mutex mutex;
    std::vector<std::size_t> done_order;
    std::map<std::size_t, std::thread::id> thread_of;
    std::map<std::size_t, fz_context*> context_of;
    // Raised and lowered outside the lock, hence atomic; most_running is only touched under the
    // mutex.
    std::atomic<int> running{0};
    int most_running = 0;
    std::vector<std::size_t> started;
    const std::thread::id caller = std::this_thread::get_id();
    bool all_starts_on_caller = true;

    for_each_document(
        c.groups, c.workers,
        [&](DocumentContext& own, std::size_t i) {
            const int now = ++running;
            {
                // The block ends the lock before the sleep, so the test itself does not make the
                // jobs wait for one another.
                const std::lock_guard lock(mutex);
                most_running = std::max(most_running, now);
                thread_of[i] = std::this_thread::get_id();
                context_of[i] = own.get();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // time for others to overlap
            --running;
            const std::lock_guard lock(mutex);
            done_order.push_back(i);
        },
        [&](std::size_t i) {
            if (std::this_thread::get_id() != caller) all_starts_on_caller = false;
            started.push_back(i);
        });

    // Must hold before the loops below, which index by count and look up every document in
    // done_order.
    ASSERT_EQ(done_order.size(), count);
    std::vector<std::size_t> sorted = done_order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(sorted[i], i) << "converted twice or never";
    // Only an upper bound: how many jobs really overlap depends on timing.
    EXPECT_LE(most_running, c.workers);
    std::vector<std::size_t> in_order(count);
    for (std::size_t i = 0; i < count; ++i) in_order[i] = i;
    // The announcements follow the indexes and not the groups: with {0, 3}, {1}, {2, 4, 5} they
    // still come as 0, 1, 2, 3, 4, 5.
    EXPECT_EQ(started, in_order);
    EXPECT_TRUE(all_starts_on_caller);
    for (const auto& group : c.groups) {
        for (std::size_t k = 1; k < group.size(); ++k) {
            EXPECT_EQ(thread_of[group[k]], thread_of[group[0]]) << "a group left its thread";
            const auto before = std::find(done_order.begin(), done_order.end(), group[k - 1]);
            const auto after = std::find(done_order.begin(), done_order.end(), group[k]);
            EXPECT_LT(before, after) << "a group ran out of its order";
        }
    }
    // One context per thread, never shared between two.
    std::map<fz_context*, std::thread::id> thread_with;
    for (const auto& [i, own] : context_of) {
        ASSERT_NE(own, nullptr);
        // The first document seen with a context stores its thread; for a later one try_emplace
        // leaves the entry alone and returns it, so the stored thread is compared with the new
        // one.
        const auto [at, added] = thread_with.try_emplace(own, thread_of[i]);
        EXPECT_EQ(at->second, thread_of[i]) << "two threads used one context";
    }
}

// In the case nothing, count is 0 and the call must simply return without running a job or
// announcing a document.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DocumentWorkers,
    ::testing::Values(WorkersCase{"one_document", {{0}}, 4},
                      WorkersCase{"one_worker", {{0}, {1}, {2}}, 1},
                      WorkersCase{"two_workers_for_six", {{0}, {1}, {2}, {3}, {4}, {5}}, 2},
                      WorkersCase{"more_workers_than_documents", {{0}, {1}}, 4},
                      WorkersCase{"a_group_of_names_alike", {{0, 3}, {1}, {2, 4, 5}}, 3},
                      WorkersCase{"everything_in_one_group", {{0, 1, 2, 3}}, 4},
                      WorkersCase{"nothing", {}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentWorkersCount, OnePerUsableProcessorWithinTheBound) {
    // The exact number is left open; only the range from 1 to MAX_DOCUMENT_WORKERS is fixed.
    const int workers = document_workers();
    EXPECT_GE(workers, 1);
    EXPECT_LE(workers, MAX_DOCUMENT_WORKERS);
}

}  // namespace
}  // namespace tessavel::prepare
