#pragma once

namespace tessavel::ocr {

/// The physical processor cores this process may run on (at least 1); hyper-threads are not
/// counted, nor cores outside the process's affinity (taskset, a container's set of processors).
int physical_core_count();

}  // namespace tessavel::ocr
