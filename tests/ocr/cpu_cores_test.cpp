// How many threads the engine starts when nothing says otherwise.

#include "ocr/cpu_cores.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace tessavel::ocr {
namespace {

TEST(PhysicalCores, NeverMoreThanTheLogicalProcessors) {
    EXPECT_GE(physical_core_count(), 1);
    EXPECT_LE(static_cast<unsigned>(physical_core_count()), std::max(1u, std::thread::hardware_concurrency()));
}

#ifndef _WIN32
// A process pinned to one processor (taskset -c 0) gets one thread, not one per core of the
// machine: more would only take turns on that processor.
TEST(PhysicalCores, CountOnlyTheProcessorsThisProcessMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        if (CPU_ISSET(cpu, &before)) first = cpu;
    }
    ASSERT_GE(first, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = physical_core_count();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(pinned, 1);
}
#else
// The same on Windows, through the process's affinity mask.
TEST(PhysicalCores, CountOnlyTheProcessorsThisProcessMayUse) {
    DWORD_PTR before = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &before, &system));
    ASSERT_NE(before, 0u);
    const DWORD_PTR first = before & (~before + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), first));
    const int pinned = physical_core_count();
    SetProcessAffinityMask(GetCurrentProcess(), before);
    EXPECT_EQ(pinned, 1);
}
#endif

}  // namespace
}  // namespace tessavel::ocr
