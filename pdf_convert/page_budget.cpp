/*
 * Runs one watcher thread per budget, which sleeps until the limit passes or the destructor wakes
 * it; only the first raises the abort flag that check() turns into an error.
 */
#include "pdf_convert/page_budget.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "common/error.h"

namespace tessavel::pdf_convert {

PageBudget::PageBudget(std::chrono::milliseconds limit) : limit_(limit), watcher_([this] { _watch(); }) {}

PageBudget::~PageBudget() {
    {
        // Set under the lock, so the watcher cannot miss the wake-up between testing finished_ and
        // sleeping.
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    wake_.notify_one();
    watcher_.join();
}

void PageBudget::_watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return finished_; })) return;
    // MuPDF polls the flag without a lock; the store is atomic on our side at least.
    std::atomic_ref<int>(cookie_.abort).store(1);
}

void PageBudget::check(int number) {
    if (std::atomic_ref<int>(cookie_.abort).load() == 0) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(limit_).count();
    // %g drops trailing zeros: 30000 ms prints as "30", 1500 ms as "1.5".
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    throw PdfError("页面渲染超时（第 " + std::to_string(number) + " 页超过 " + limit + " 秒）");
}

}  // namespace tessavel::pdf_convert
