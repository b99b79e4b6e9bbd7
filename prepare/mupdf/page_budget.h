#pragma once
// A time limit for the work on one PDF page. MuPDF stops drawing or reading a page soon after
// its cookie's abort flag is set; a Deadline sets it when the time is up. A page of deeply
// nested forms would otherwise take minutes or hours and stall the whole run.

#include <mupdf/fitz.h>

#include <chrono>

#include "common/deadline.h"

namespace tessavel::prepare {

/// Normal pages take a fraction of a second; a large scan about two. A hundred times a
/// normal page leaves a slow machine room and bounds a hostile page.
inline constexpr std::chrono::milliseconds PAGE_TIME_LIMIT{30'000};

class PageBudget {
public:
    /// Starts the clock.
    explicit PageBudget(std::chrono::milliseconds limit);

    /// The cookie to hand to every MuPDF call that runs the page.
    fz_cookie* cookie() { return &cookie_; }

    /// Throws DocumentError "页面渲染超时" naming page `number` when the time ran out: whatever
    /// MuPDF drew or read until then is incomplete.
    void check(int number) const;

private:
    fz_cookie cookie_{};
    Deadline deadline_;  // last: it stops before the cookie goes
};

}  // namespace tessavel::prepare
