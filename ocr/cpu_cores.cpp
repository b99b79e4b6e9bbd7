/*
 * Counts cores from what the operating system reports: on Windows by walking its list of core
 * records, elsewhere by collecting distinct core identities under /sys. When the topology cannot
 * be read, both fall back to a count of logical processors.
 */
#include "ocr/cpu_cores.h"

#include "common/usable_cpus.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessavel::ocr {

#ifdef _WIN32
int physical_core_count() {
    DWORD length = 0;
    // Without a buffer this call fails and only sets `length` to the bytes needed; the second call
    // fills the buffer.
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &length);
    std::vector<char> buffer(length);
    auto* info = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
    if (length == 0 || !GetLogicalProcessorInformationEx(RelationProcessorCore, info, &length)) {
        return std::max(1u, std::thread::hardware_concurrency());
    }
    int cores = 0;
    for (DWORD offset = 0; offset < length;) {
        auto* entry = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data() + offset);
        ++cores;
        // Records vary in length, so the walk must step by each record's own size.
        offset += entry->Size;
    }
    // The machine's cores: a process allowed fewer processors gets no more threads than those.
    return std::clamp(cores, 1, static_cast<int>(usable_cpus().size()));
}
#else
namespace {

bool _read_int(const std::string& file, int& value) {
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

}  // namespace

int physical_core_count() {
    const std::vector<int> cpus = usable_cpus();
    std::set<std::pair<int, int>> cores;
    for (int cpu : cpus) {
        const std::string dir = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        int package = 0;
        int core = 0;
        if (!_read_int(dir + "physical_package_id", package) || !_read_int(dir + "core_id", core)) {
            // One unreadable entry abandons the whole count, since a partial set would come out
            // too low.
            return static_cast<int>(cpus.size());
        }
        // Core numbers can repeat between packages, so the pair is the key: (0, 0) and (1, 0) are
        // two cores, while two hyper-threads of one core give the same pair.
        cores.emplace(package, core);
    }
    return std::max<int>(1, static_cast<int>(cores.size()));
}
#endif

}  // namespace tessavel::ocr
