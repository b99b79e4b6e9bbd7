#pragma once
// The OCR engine as the rest of the product sees it: one call from an image file to the text
// boxes found in it. Recognition rules depend on this interface only, never on a runtime.

#include <filesystem>
#include <optional>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::ocr {

/// Where the boxes of a recognition came from.
enum class ReadPath {
    ocr,         ///< detection and recognition on the image's pixels
    text_layer,  ///< the text layer that PDF rendering stored in the file; no OCR ran
};

class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    /// Reads and recognises one image file. Returns the detections in reading order (top to
    /// bottom, then left to right), possibly none; std::nullopt means the engine had no answer
    /// at all. Throws OcrError with a message when the file cannot be read or recognised.
    virtual std::optional<std::vector<Detection>> recognize(const std::filesystem::path& image) = 0;

    /// The path the last recognize() call took (ReadPath::ocr before the first call).
    virtual ReadPath last_path() const { return ReadPath::ocr; }
};

}  // namespace tessavel::ocr
