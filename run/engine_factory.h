#pragma once
// How a run gets its OCR engine: created at most once per run, on the run's own thread, and
// only when a page needs OCR (see textlayer/page_reader.h).

#include "ocr/ocr_engine.h"

namespace tessavel::run {

using EngineFactory = ocr::EngineFactory;

/// The product's offline engine with its default settings.
EngineFactory real_engine_factory();

}  // namespace tessavel::run
