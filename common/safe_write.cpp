#include "common/safe_write.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "common/error.h"
#include "common/file_system.h"
#include "common/input_files.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <process.h>
#define TESSAVEL_GETPID _getpid
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#define TESSAVEL_GETPID getpid
#endif

namespace tessavel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMP_PREFIX = "_tsv";
constexpr std::string_view TEMP_SUFFIX = ".part";

// Short and ASCII, so a temporary name never runs into the name-length limit even when the
// final name is long. The process id tells a later run whether the writer is still alive.
std::string _temp_leaf() {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long salt = static_cast<unsigned long>(
        std::random_device{}() ^
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "_tsv%lx-%x-%lx.part", salt & 0xffffffUL,
                  static_cast<unsigned>(TESSAVEL_GETPID()), counter.fetch_add(1));
    return buf;
}

bool _is_hex(std::string_view text) {
    return !text.empty() && text.size() <= 16 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The writer's process id when `leaf` is a temporary name of ours: "_tsv<salt>-<pid>-<n>.part",
// each field lower-case hex.
std::optional<unsigned long> _writer_of(std::string_view leaf) {
    if (!leaf.starts_with(TEMP_PREFIX) || !leaf.ends_with(TEMP_SUFFIX)) return std::nullopt;
    std::string_view fields = leaf.substr(TEMP_PREFIX.size(), leaf.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
    const std::size_t first = fields.find('-');
    const std::size_t second = first == std::string_view::npos ? first : fields.find('-', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view salt = fields.substr(0, first);
    const std::string_view pid = fields.substr(first + 1, second - first - 1);
    const std::string_view count = fields.substr(second + 1);
    if (!_is_hex(salt) || !_is_hex(pid) || !_is_hex(count) || pid.size() > 8) return std::nullopt;
    return std::stoul(std::string(pid), nullptr, 16);
}

// Whether the process may still be writing. Any doubt counts as alive: a leftover kept costs
// some disk, a temporary removed under a live writer costs its run.
bool _may_be_alive(unsigned long pid) {
    if (pid == static_cast<unsigned long>(TESSAVEL_GETPID())) return true;
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (pid == 0 || pid > 0x7fffffffUL) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::error_code _last_errno() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

// An existing target must be writable before it is replaced: a rename would put a new file in
// place of a read-only one (on Windows it fails anyway). A file without any write permission
// bit counts as read-only even for a process that could write it.
void _check_replaceable(const fs::path& final_path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(system_path(final_path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY)) {
        throw IoError(system_error_text(std::make_error_code(std::errc::permission_denied)));
    }
#else
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(final_path, ec);
    if (ec || !fs::is_regular_file(status)) return;
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & writable) == fs::perms::none) {
        throw IoError(system_error_text(std::make_error_code(std::errc::permission_denied)));
    }
    const int fd = ::open(final_path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw IoError(system_error_text(_last_errno()));
    ::close(fd);
#endif
}

#ifndef _WIN32
// The library's copy takes a short sendfile on a full disk for an I/O error; a plain loop
// keeps the system's own reason (ENOSPC).
std::error_code _copy_bytes(const fs::path& source, const fs::path& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return _last_errno();
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        const std::error_code ec = _last_errno();
        ::close(in);
        return ec;
    }
    std::error_code ec;
    static constexpr std::size_t CHUNK = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[CHUNK]);
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), CHUNK);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ec = _last_errno();
            break;
        }
        if (got == 0) break;
        for (ssize_t put = 0; put < got && !ec;) {
            const ssize_t n = ::write(out, buffer.get() + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ec = _last_errno();
            else put += n;
        }
        if (ec) break;
    }
    if (::close(out) != 0 && !ec) ec = _last_errno();
    ::close(in);
    return ec;
}

std::error_code _copy_keeping_time(const fs::path& source, const fs::path& target) {
    std::error_code ec = _copy_bytes(source, target);
    if (!ec) {
        const auto when = fs::last_write_time(source, ec);
        if (!ec) fs::last_write_time(target, when, ec);
    }
    return ec;
}
#else
// The system's copy keeps the modification time. Not the read-only mark: the copy is the
// program's own, and a later run must be able to replace it.
std::error_code _copy_keeping_time(const fs::path& source, const fs::path& target) {
    const fs::path to = system_path(target);
    if (!CopyFileW(system_path(source).c_str(), to.c_str(), FALSE)) {
        return std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(to.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    return {};
}
#endif

}  // namespace

fs::path temp_path_beside(const fs::path& final_path) {
    return final_path.parent_path() / _temp_leaf();
}

namespace {

// On Windows the system's own error is kept (MinGW's rename reports a C errno instead), so a
// workbook another program holds is refused in the words of the user's system.
void _rename_over(const fs::path& temp, const fs::path& final_path, std::error_code& ec) {
#ifdef _WIN32
    if (MoveFileExW(system_path(temp).c_str(), system_path(final_path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec.clear();
    } else {
        ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
#else
    fs::rename(temp, final_path, ec);
#endif
}

}  // namespace

void commit_temp_file(const fs::path& temp, const fs::path& final_path) {
    std::error_code ec;
    try {
        _check_replaceable(final_path);
    } catch (const IoError&) {
        remove_file(temp);
        throw;
    }
    _rename_over(temp, final_path, ec);
    if (ec) {
        remove_file(temp);
        throw IoError(system_error_text(ec));
    }
}

void write_file_atomically(const fs::path& final_path, std::string_view bytes) {
    const fs::path temp = temp_path_beside(final_path);
    {
        errno = 0;
        std::ofstream out(system_path(temp), std::ios::binary | std::ios::trunc);
        if (!out) throw IoError("无法创建文件：" + system_error_text(_last_errno()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (out) out.close();
        if (!out) {
            // The stream keeps no error code; errno still holds the failed write's (ENOSPC).
            const std::error_code ec = _last_errno();
            out.close();
            remove_file(temp);
            throw IoError("写入文件失败：" + system_error_text(ec));
        }
    }
    commit_temp_file(temp, final_path);
}

void copy_file_keeping_times(const fs::path& source, const fs::path& target) {
    const fs::path temp = temp_path_beside(target);
    const std::error_code ec = _copy_keeping_time(source, temp);
    if (ec) {
        remove_file(temp);
        throw IoError(system_error_text(ec));
    }
    commit_temp_file(temp, target);
}

bool copy_unless_exists(const fs::path& source, const fs::path& target) {
    if (entry_exists(target)) return false;
    copy_file_keeping_times(source, target);
    return true;
}

int remove_stale_temp_files(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const std::string& name : list_names(folder, ec)) {
        const auto writer = _writer_of(name);
        if (!writer || _may_be_alive(*writer)) continue;
        const fs::path path = folder / path_from_utf8(name);
        if (entry_kind(path, false) == EntryKind::file && remove_file(path)) ++removed;
    }
    return removed;
}

}  // namespace tessavel
