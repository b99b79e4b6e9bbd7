/*
 * Lists processor numbers from the affinity mask the system reports, and falls back to a plain
 * count from 0 when that yields nothing.
 */
#include "common/usable_cpus.h"

#include <algorithm>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace tessavel {

std::vector<int> usable_cpus() {
    std::vector<int> cpus;
#ifdef _WIN32
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        // One bit stands for one processor: a mask of binary 101 gives processors 0 and 2.
        for (int cpu = 0; cpu < static_cast<int>(8 * sizeof process); ++cpu) {
            if (process & (DWORD_PTR{1} << cpu)) cpus.push_back(cpu);
        }
    }
#else
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
        }
    }
#endif
    // hardware_concurrency() may return 0 when the number is unknown; the max then still leaves
    // processor 0 in the list.
    if (cpus.empty()) {
        const unsigned logical = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned cpu = 0; cpu < logical; ++cpu) cpus.push_back(static_cast<int>(cpu));
    }
    return cpus;
}

}  // namespace tessavel
