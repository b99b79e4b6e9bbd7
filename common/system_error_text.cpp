/*
 * Builds the UTF-8 text of an error code for use in messages. One helper decides whether the code
 * means a full disk, the other fetches the system's wording, and the public function joins the
 * two. Codes outside the system category, and all codes on other platforms, take their wording
 * from message().
 */
#include "common/system_error_text.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tessavel {

namespace {

bool _is_disk_full(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device) return true;
#ifdef _WIN32
    // The category is compared as well, because the same number in another category is a different
    // error.
    return ec.category() == std::system_category() &&
           (ec.value() == ERROR_DISK_FULL || ec.value() == ERROR_HANDLE_DISK_FULL);
#else
    return false;
#endif
}

std::string _own_text(const std::error_code& ec) {
#ifdef _WIN32
    if (ec.category() == std::system_category()) {
        wchar_t* wide = nullptr;
        // The system allocates the buffer and stores its address in wide, hence the cast, and
        // LocalFree must release it. No arguments are passed, so inserts such as %1 are left as
        // they stand.
        const DWORD n = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(ec.value()), 0, reinterpret_cast<LPWSTR>(&wide), 0, nullptr);
        std::string text;
        if (n > 0 && wide) {
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), text.data(), bytes, nullptr, nullptr);
        }
        if (wide) LocalFree(wide);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        if (!text.empty()) return text;
    }
#endif
    return ec.message();
}

}  // namespace

std::string system_error_text(const std::error_code& ec) {
    // The system's words for a full disk ("No space left on device") are easily taken for a
    // fault of the program; say it plainly first.
    if (_is_disk_full(ec)) return "磁盘空间不足（" + _own_text(ec) + "）";
    return _own_text(ec);
}

}  // namespace tessavel
