#pragma once

namespace tessavel::ocr {

/// The machine's physical processor cores (at least 1); hyper-threads are not counted.
int physical_core_count();

}  // namespace tessavel::ocr
