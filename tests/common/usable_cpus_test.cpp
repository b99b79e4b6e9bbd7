// The processors a process may run on, which bound the threads that render PDF pages.

#include "common/usable_cpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#ifndef _WIN32
#include "tests/support/one_cpu.h"
#endif

namespace tessavel {
namespace {

TEST(UsableCpus, AtLeastOneAndNoneTwice) {
    std::vector<int> cpus = usable_cpus();
    ASSERT_FALSE(cpus.empty());
    std::sort(cpus.begin(), cpus.end());
    EXPECT_EQ(std::adjacent_find(cpus.begin(), cpus.end()), cpus.end());
}

#ifndef _WIN32
// A process pinned to one processor (taskset -c N) may use that one alone.
TEST(UsableCpus, AreThoseThisProcessIsPinnedTo) {
    const auto [cpu, pinned] = testing::on_one_cpu([] { return usable_cpus(); });
    EXPECT_EQ(pinned, std::vector<int>{cpu});
}
#endif

}  // namespace
}  // namespace tessavel
