// How many threads the engine starts when nothing says otherwise.

#include "ocr/cpu_cores.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/support/one_cpu.h"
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
    const int pinned = testing::on_one_cpu([] { return physical_core_count(); }).second;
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
