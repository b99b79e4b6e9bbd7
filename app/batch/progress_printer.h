#pragma once
// What tessavel-batch shows on standard error while a run goes on: a bar redrawn in place on
// a terminal, one plain line per image otherwise.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tessavel::batch {

class ProgressPrinter {
public:
    using Write = std::function<void(std::string_view)>;

    /// `write` receives the text for standard error; `terminal`: redraw one line in place;
    /// `width`: the terminal's columns.
    ProgressPrinter(Write write, bool terminal, int width = 80);

    void stage(const std::string& text);
    /// Preparation is over; `status` is the run's own status text for it.
    void prepared(const std::string& status);
    void image_done(int i, int n, const std::string& name);
    /// Ends the bar's line, so that what follows starts on a line of its own.
    void finish();

private:
    void _line(const std::string& text);

    Write write_;
    bool terminal_;
    int width_;
    bool open_line_ = false;
    std::chrono::steady_clock::time_point images_start_;
};

/// "mm:ss", or "h:mm:ss" from an hour on.
std::string clock_text(std::chrono::seconds elapsed);

}  // namespace tessavel::batch
