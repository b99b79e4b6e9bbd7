/*
 * Worker threads pull whole groups from a shared counter while the calling thread reports which
 * documents have begun. One mutex guards both the counter and the `begun` flags, and a condition
 * variable wakes the reporting loop.
 */
#include "prepare/document_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <functional>
#include <thread>

#include "common/usable_cpus.h"
#include "prepare/mupdf/mupdf_call.h"

namespace tessavel::prepare {

int document_workers() {
    // 16 processors give 4 workers; an empty list still gives 1.
    return std::clamp(static_cast<int>(usable_cpus().size()), 1, MAX_DOCUMENT_WORKERS);
}

void for_each_document(const std::vector<std::vector<std::size_t>>& groups, int workers,
                       const std::function<void(DocumentContext&, std::size_t)>& convert,
                       const std::function<void(std::size_t)>& on_start) {
    std::size_t count = 0;
    for (const auto& group : groups) count += group.size();
    // Leaving here also keeps an empty `groups` from reaching the clamp below, whose upper bound
    // would be 0 against a lower bound of 1.
    if (count == 0) return;

    std::mutex mutex;
    std::condition_variable begun_changed;
    std::vector<bool> begun(count, false);
    std::size_t next_group = 0;
    const auto work = [&](DocumentContext& own) {
        for (;;) {
            const std::vector<std::size_t>* group = nullptr;
            {
                const std::lock_guard lock(mutex);
                if (next_group == groups.size()) return;
                group = &groups[next_group++];
            }
            for (const std::size_t i : *group) {
                {
                    // The lock is needed even for different documents: vector<bool> packs
                    // neighbouring flags into shared words.
                    const std::lock_guard lock(mutex);
                    begun[i] = true;
                }
                begun_changed.notify_all();
                convert(own, i);
            }
        }
    };

    // Four workers for two groups make two threads, since a group is never split.
    const auto threads = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
        workers, 1, static_cast<std::ptrdiff_t>(groups.size())));
    std::deque<DocumentContext> contexts;  // they stay where they are made
    for (std::size_t t = 0; t < threads; ++t) contexts.emplace_back(create_context(static_cast<int>(threads)));
    // Declared after the contexts: on every way out the threads are joined before those go.
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work, std::ref(contexts[t]));

    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            // Documents may begin out of order: if 2 begins before 1, it is still reported after
            // 1.
            begun_changed.wait(lock, [&] { return begun[i]; });
        }
        if (on_start) on_start(i);
    }
}

}  // namespace tessavel::prepare
