#pragma once
// One page image in, one InvoiceRecord out.

#include <filesystem>

#include "ocr/ocr_engine.h"
#include "parser/invoice_fields.h"

namespace tessavel::parser {

/// Recognises one image through the engine. Never throws: an engine failure or a page without
/// text becomes a record with a reason.
InvoiceRecord parse_image(ocr::OcrEngine& engine, const std::filesystem::path& path);

}  // namespace tessavel::parser
