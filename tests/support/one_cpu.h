#pragma once
// Runs a call with the process pinned to one of the processors it may use, as `taskset -c N`
// would start it, and gives the processor and the call's result. POSIX only.

#include <sched.h>

#include <utility>

namespace tessavel::testing {

template <typename Call>
auto on_one_cpu(Call&& call) {
    cpu_set_t before;
    CPU_ZERO(&before);
    sched_getaffinity(0, sizeof before, &before);
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) last = cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    sched_setaffinity(0, sizeof one, &one);
    auto result = std::forward<Call>(call)();
    sched_setaffinity(0, sizeof before, &before);
    return std::pair{last, std::move(result)};
}

}  // namespace tessavel::testing
