#include "app/std_output.h"

#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace tessavel::app {

namespace {

#ifdef _WIN32

HANDLE _handle(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN) return nullptr;
    return h;
}

// A console shows UTF-16 correctly whatever its code page; a redirected stream gets UTF-8.
void _write(DWORD which, std::string_view text) {
    HANDLE h = _handle(which);
    if (!h || text.empty()) return;
    DWORD mode = 0;
    if (GetConsoleMode(h, &mode)) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        DWORD written = 0;
        // No FlushFileBuffers: on a pipe it waits for the reader, which may never come.
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

bool _has(DWORD which) { return _handle(which) != nullptr; }

constexpr DWORD OUT_STREAM = STD_OUTPUT_HANDLE;
constexpr DWORD ERR_STREAM = STD_ERROR_HANDLE;

#else

bool _has(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A reader that went away must not end the process through SIGPIPE: the exit code belongs
// to the self-test.
void _write(int fd, std::string_view text) {
    if (!_has(fd)) return;
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

constexpr int OUT_STREAM = STDOUT_FILENO;
constexpr int ERR_STREAM = STDERR_FILENO;

#endif

}  // namespace

bool has_standard_output() { return _has(OUT_STREAM); }

void write_standard_output(std::string_view text) { _write(OUT_STREAM, text); }

void write_standard_error(std::string_view text) { _write(ERR_STREAM, text); }

}  // namespace tessavel::app
