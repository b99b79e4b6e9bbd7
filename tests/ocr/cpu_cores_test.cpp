// How many threads the engine starts when nothing says otherwise.

#include "ocr/cpu_cores.h"

#include <gtest/gtest.h>

#include <thread>

#ifndef _WIN32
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
#endif

}  // namespace
}  // namespace tessavel::ocr
