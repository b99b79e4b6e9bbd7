#pragma once
// A time limit for the work on one PDF page. MuPDF stops drawing or reading a page soon after
// its cookie's abort flag is set; a watcher thread sets it when the time is up. A page of
// deeply nested forms would otherwise take minutes or hours and stall the whole run.

#include <mupdf/fitz.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessavel::pdf_convert {

/// Normal pages take a fraction of a second; a large scan about two. A hundred times a
/// normal page leaves a slow machine room and bounds a hostile page.
inline constexpr std::chrono::milliseconds PAGE_TIME_LIMIT{30'000};

class PageBudget {
public:
    /// Starts the clock.
    explicit PageBudget(std::chrono::milliseconds limit);
    ~PageBudget();
    PageBudget(const PageBudget&) = delete;
    PageBudget& operator=(const PageBudget&) = delete;

    /// The cookie to hand to every MuPDF call that runs the page.
    fz_cookie* cookie() { return &cookie_; }

    /// Throws PdfError "页面渲染超时" naming page `number` when the time ran out: whatever
    /// MuPDF drew or read until then is incomplete.
    void check(int number);

private:
    void _watch();

    std::chrono::milliseconds limit_;
    fz_cookie cookie_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread watcher_;
};

}  // namespace tessavel::pdf_convert
