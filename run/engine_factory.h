#pragma once
// How a run gets its OCR engine: created at most once per run, on the run's own thread, and
// only when a page needs OCR (see textlayer/page_reader.h).

#include "ocr/engine_options.h"
#include "ocr/ocr_engine.h"

namespace tessavel::run {

using EngineFactory = ocr::EngineFactory;

/// The product's engine settings: the defaults, and the lines no field reads (the older VAT
/// form's cipher area, parser/cipher_area.h) left unread.
ocr::EngineOptions engine_options();

/// The product's offline engine with engine_options().
EngineFactory real_engine_factory();

}  // namespace tessavel::run
