#include "common/safe_write.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "common/error.h"
#include "common/system_error_text.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <process.h>
#define TESSAVEL_GETPID _getpid
#else
#include <unistd.h>
#define TESSAVEL_GETPID getpid
#endif

namespace tessavel {
namespace fs = std::filesystem;

namespace {

// Short and ASCII, so a temporary name never runs into the name-length limit even when the
// final name is long.
std::string temp_leaf() {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long salt = static_cast<unsigned long>(
        std::random_device{}() ^
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[64];
    std::snprintf(buf, sizeof buf, "_tsv%lx-%x-%lx.part", salt & 0xffffffUL,
                  static_cast<unsigned>(TESSAVEL_GETPID()), counter.fetch_add(1));
    return buf;
}

}  // namespace

fs::path temp_path_beside(const fs::path& final_path) {
    return final_path.parent_path() / temp_leaf();
}

namespace {

// On Windows the system's own error is kept (MinGW's rename reports a C errno instead), so a
// workbook another program holds is refused in the words of the user's system.
void _rename_over(const fs::path& temp, const fs::path& final_path, std::error_code& ec) {
#ifdef _WIN32
    if (MoveFileExW(temp.c_str(), final_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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
    _rename_over(temp, final_path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw IoError(system_error_text(ec));
    }
}

void write_file_atomically(const fs::path& final_path, std::string_view bytes) {
    const fs::path temp = temp_path_beside(final_path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw IoError("无法创建文件");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw IoError("写入文件失败");
        }
    }
    commit_temp_file(temp, final_path);
}

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void copy_file_keeping_times(const fs::path& source, const fs::path& target) {
    const fs::path temp = temp_path_beside(target);
    std::error_code ec;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        const auto when = fs::last_write_time(source, ec);
        if (!ec) fs::last_write_time(temp, when, ec);
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw IoError(system_error_text(ec));
    }
    commit_temp_file(temp, target);
}

bool copy_unless_exists(const fs::path& source, const fs::path& target) {
    if (entry_exists(target)) return false;
    copy_file_keeping_times(source, target);
    return true;
}

}  // namespace tessavel
