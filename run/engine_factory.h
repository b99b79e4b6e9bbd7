#pragma once
// How a run gets its OCR engine: created once per run, on the run's own thread, after
// preparation and only when there is an image.

#include <functional>
#include <memory>

#include "ocr/ocr_engine.h"

namespace tessavel::run {

using EngineFactory = std::function<std::unique_ptr<ocr::OcrEngine>()>;

/// The product's offline engine with its default settings.
EngineFactory real_engine_factory();

}  // namespace tessavel::run
