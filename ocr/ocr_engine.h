#pragma once
// The OCR engine as the rest of the product sees it: one call from an image file to the text
// boxes found in it. Recognition rules depend on this interface only, never on a runtime.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ocr/detection.h"

namespace tessavel::ocr {

class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    /// Reads and recognises one image file. Returns the detections in reading order (top to
    /// bottom, then left to right), possibly none; std::nullopt means the engine had no answer
    /// at all. Throws OcrError with a message when the file cannot be read or recognised.
    virtual std::optional<std::vector<Detection>> recognize(const std::filesystem::path& image) = 0;

    /// What the last recognize() call did not read of its file ("只识别第 1 页（共 3 页）" for a
    /// TIFF of several pages), for the record's remark; empty when it read everything.
    virtual std::string last_note() const { return {}; }
};

/// Creates an engine when one is first needed. Throws OcrError when it cannot.
using EngineFactory = std::function<std::unique_ptr<OcrEngine>()>;

}  // namespace tessavel::ocr
