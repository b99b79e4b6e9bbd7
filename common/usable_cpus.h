#pragma once
// The processors this process may run on: a process pinned to some (taskset, a container's set
// of processors) must not start a thread for every processor of the machine.

#include <vector>

namespace tessavel {

/// The numbers of the processors this process may run on, at least one.
std::vector<int> usable_cpus();

}  // namespace tessavel
