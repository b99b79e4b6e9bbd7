#pragma once

#include <cstdint>
#include <vector>

namespace tessavel::ocr {

/// A dense float tensor in row-major order, as the networks take and give them.
struct Tensor {
    std::vector<int64_t> shape;
    std::vector<float> values;
};

}  // namespace tessavel::ocr
