#pragma once
// Temporary folders for tests. Several test runs may share one machine at once (parallel CTest,
// several checkouts), so every name carries the process id and a counter.

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace tessavel::testing {

/// A path in the system's temporary folder that no other process or call gets; not created.
inline std::filesystem::path unique_temp_path(std::string_view prefix) {
    static std::atomic<int> counter{0};
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(::getpid());
#endif
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + "_" + std::to_string(pid) + "_" + std::to_string(counter.fetch_add(1)));
}

}  // namespace tessavel::testing
