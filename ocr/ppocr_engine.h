#pragma once
// The PP-OCRv4 engine on ONNX Runtime behind the OcrEngine interface.

#include <memory>

#include "ocr/engine_options.h"
#include "ocr/ocr_engine.h"

namespace tessavel::ocr {

/// Loads the runtime library and the models. Throws OcrError naming the file that is missing
/// or unusable. The engine serves one call at a time, on the thread that uses it.
std::unique_ptr<OcrEngine> create_engine(const EngineOptions& options = {});

}  // namespace tessavel::ocr
