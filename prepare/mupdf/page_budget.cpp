#include "prepare/mupdf/page_budget.h"

#include <atomic>
#include <string>

#include "common/error.h"

namespace tessavel::prepare {

// MuPDF polls the flag without a lock; the store is atomic on our side at least.
PageBudget::PageBudget(std::chrono::milliseconds limit)
    : deadline_(limit, [this] { std::atomic_ref<int>(cookie_.abort).store(1); }) {}

void PageBudget::check(int number, double work) const {
    if (!deadline_.expired() && work <= MAX_PAGE_WORK) return;
    throw DocumentError("页面渲染超时（第 " + std::to_string(number) + " 页超过 " + seconds_text(deadline_.limit()) + "）");
}

}  // namespace tessavel::prepare
