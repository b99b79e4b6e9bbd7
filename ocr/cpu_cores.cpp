#include "ocr/cpu_cores.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace tessavel::ocr {

#ifdef _WIN32
int physical_core_count() {
    DWORD length = 0;
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &length);
    std::vector<char> buffer(length);
    auto* info = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data());
    if (length == 0 || !GetLogicalProcessorInformationEx(RelationProcessorCore, info, &length)) {
        return std::max(1u, std::thread::hardware_concurrency());
    }
    // The processors this process may run on, as on Linux: a pinned process must not start a
    // thread for every core of the machine. The mask is of the process's own group, so it
    // filters only on a machine of one group (up to 64 logical processors).
    DWORD_PTR allowed = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system)) allowed = 0;
    int cores = 0;
    int usable = 0;
    bool one_group = true;
    for (DWORD offset = 0; offset < length;) {
        auto* entry = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buffer.data() + offset);
        const GROUP_AFFINITY& group = entry->Processor.GroupMask[0];
        one_group = one_group && group.Group == 0;
        ++cores;
        if ((group.Mask & allowed) != 0) ++usable;
        offset += entry->Size;
    }
    return std::max(1, one_group && allowed != 0 ? usable : cores);
}
#else
namespace {

bool _read_int(const std::string& file, int& value) {
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

// The processors this process may run on: a process pinned to some (taskset, a container's
// set of processors) must not start a thread for every core of the machine.
std::vector<int> _usable_cpus() {
    std::vector<int> cpus;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
        }
    }
    if (cpus.empty()) {
        const unsigned logical = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned cpu = 0; cpu < logical; ++cpu) cpus.push_back(static_cast<int>(cpu));
    }
    return cpus;
}

}  // namespace

int physical_core_count() {
    const std::vector<int> cpus = _usable_cpus();
    std::set<std::pair<int, int>> cores;
    for (int cpu : cpus) {
        const std::string dir = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        int package = 0;
        int core = 0;
        if (!_read_int(dir + "physical_package_id", package) || !_read_int(dir + "core_id", core)) {
            return static_cast<int>(cpus.size());
        }
        cores.emplace(package, core);
    }
    return std::max<int>(1, static_cast<int>(cores.size()));
}
#endif

}  // namespace tessavel::ocr
