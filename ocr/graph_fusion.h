#pragma once
// Rewrites of the PP-OCR networks as exported, for the CPU. The exporter writes hard-swish as
// four element-wise steps and the networks' learnable scale-and-shift as two more around
// every convolution; ONNX Runtime fuses none of them, so they cost as much time as the
// convolutions themselves. The rewrites keep the arithmetic: outputs differ only by float
// rounding.

#include <string>
#include <string_view>

namespace tessavel::ocr {

struct FusionCounts {
    /// Convolutions followed by a scale and a shift, folded into the weights.
    int scale_shift_after_conv = 0;
    /// Scales and shifts before a convolution: folded into it when it pads nothing, else made
    /// one per-channel step the runtime keeps in its own layout.
    int scale_shift_before_conv = 0;
    /// x·clip(x + 3, 0, 6) / 6 written as x·HardSigmoid(x).
    int hard_swish = 0;

    int total() const { return scale_shift_after_conv + scale_shift_before_conv + hard_swish; }
};

/// The model with every pattern above rewritten; the same bytes when none is found. Throws
/// OcrError when the bytes are not a model.
std::string fuse_for_cpu(std::string_view model, FusionCounts* counts = nullptr);

}  // namespace tessavel::ocr
