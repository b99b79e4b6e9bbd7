#pragma once
// A time limit for the work on one page. MuPDF stops drawing or reading a page soon after its
// cookie's abort flag is set; a Deadline sets it when the time is up. A page of deeply nested
// forms would otherwise take minutes or hours and stall the whole run. MuPDF looks at the flag
// only between drawing calls, so the work of the drawing is measured first (page_work) and a
// page beyond MAX_PAGE_WORK is refused in the same words before any pixel is drawn.

#include <mupdf/fitz.h>

#include <chrono>

#include "common/deadline.h"

namespace tessavel::prepare {

/// Normal pages take a fraction of a second; a large scan about two. A hundred times a
/// normal page leaves a slow machine room and bounds a hostile page.
inline constexpr std::chrono::milliseconds PAGE_TIME_LIMIT{30'000};

/// MuPDF draws a unit of page_work in 170–270 ns here, whatever the content (bench_page_work):
/// this much takes up to seven seconds, within the time limit on a machine four times slower.
/// An invoice page is 20,000 to 90,000 units, a page of a hundred thousand short strokes a million.
inline constexpr double MAX_PAGE_WORK = 25e6;

class PageBudget {
public:
    /// Starts the clock.
    explicit PageBudget(std::chrono::milliseconds limit);

    /// The cookie to hand to every MuPDF call that runs the page.
    fz_cookie* cookie() { return &cookie_; }

    /// Throws DocumentError "页面渲染超时" naming page `number` when the time ran out (whatever
    /// MuPDF drew or read until then is incomplete) or when `work`, what drawing the page will
    /// cost (page_work), is beyond MAX_PAGE_WORK.
    void check(int number, double work = 0) const;

private:
    fz_cookie cookie_{};
    Deadline deadline_;  // last: it stops before the cookie goes
};

}  // namespace tessavel::prepare
