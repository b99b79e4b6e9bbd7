/*
 * Formats the progress of a run and hands it to a write function supplied by the caller. stage(),
 * prepared() and image_done() build a text and pass it to _line(), which redraws one line on a
 * terminal or writes a new one elsewhere. prepared() belongs before the first image, as it starts
 * the clock that the remaining time is worked out from. finish() comes last and ends a line left
 * open.
 */
#include "app/batch/progress_printer.h"

#include <algorithm>
#include <cstdio>

#include "common/readable_name.h"
#include "common/utf8_text.h"
#include "run/status_texts.h"

namespace tessavel::batch {

namespace {

constexpr int BAR_CELLS = 24;
constexpr int NAME_CHARS = 24;

std::string _bar(int i, int n) {
    // Needs i between 0 and n, or one of the two counts turns negative. For i = 5 and n = 12, 5 *
    // 24 / 12 gives 10 marks and 14 dots; with n = 0 the bar is full.
    const int filled = n > 0 ? i * BAR_CELLS / n : BAR_CELLS;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(BAR_CELLS - filled), '.') + "]";
}

// The longest head of `text` that fits in `columns` terminal cells; East Asian characters
// take two cells, so cutting by code points alone would wrap the line.
std::string _fit_columns(const std::string& text, int columns) {
    int used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        // The lead byte of a UTF-8 character gives its length, so the cut falls between
        // characters.
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int cells = lead < 0xE1 ? 1 : 2;  // U+1100 and above begin at 0xE1
        if (used + cells > columns) break;
        used += cells;
        // Held to the text's size in case the last character is incomplete.
        end = std::min(text.size(), end + len);
    }
    return text.substr(0, end);
}

}  // namespace

std::string clock_text(std::chrono::seconds elapsed) {
    // A negative time is shown as 00:00. Otherwise 125 seconds give 02:05 and 3725 give 1:02:05.
    const long long total = std::max<long long>(0, elapsed.count());
    char buf[32];
    if (total >= 3600) {
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    }
    return buf;
}

ProgressPrinter::ProgressPrinter(Write write, bool terminal, int width)
    : write_(std::move(write)), terminal_(terminal), width_(width), images_start_(std::chrono::steady_clock::now()) {}

void ProgressPrinter::_line(const std::string& text) {
    if (terminal_) {
        // Back to the line's start and clear it: the bar is redrawn in place.
        write_("\r\x1b[K" + _fit_columns(text, std::max(width_ - 1, 10)));
        open_line_ = true;
    } else {
        write_(text + "\n");
    }
}

void ProgressPrinter::stage(const std::string& text) {
    _line(text);
}

void ProgressPrinter::prepared(const std::string& status) {
    _line(status);
    // Restarted here so that time spent on preparation does not count as time per image.
    images_start_ = std::chrono::steady_clock::now();
}

void ProgressPrinter::image_done(int i, int n, const std::string& name) {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const auto elapsed = std::chrono::steady_clock::now() - images_start_;
    // Assumes the images left take as long on average as those done: 30 s for 3 of 12 gives 30 * 9
    // / 3 = 90 s.
    const auto remaining = i > 0 ? elapsed * (n - i) / i : elapsed;
    const std::string times =
        "用时 " + clock_text(duration_cast<seconds>(elapsed)) + "，剩余 " + clock_text(duration_cast<seconds>(remaining));
    const std::string place = std::to_string(i) + "/" + std::to_string(n);
    if (terminal_) {
        _line(_bar(i, n) + " " + place + "  " + first_code_points(readable_name(name), NAME_CHARS) + "  " + times);
    } else {
        _line(place + "  " + readable_name(name) + "  " + times);
    }
}

void ProgressPrinter::finish() {
    // open_line_ is set just on a terminal, so plain output gets no blank line, and a second call
    // writes nothing.
    if (open_line_) write_("\n");
    open_line_ = false;
}

}  // namespace tessavel::batch
