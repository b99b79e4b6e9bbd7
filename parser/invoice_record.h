#pragma once
// One page image in, one InvoiceRecord out.

#include <filesystem>

#include "ocr/ocr_engine.h"
#include "parser/invoice_fields.h"

namespace tessavel::parser {

/// Reads the image file once and recognises it through the engine (parse_page). Never throws:
/// a file that cannot be read is a record with the reason, as an engine failure is.
InvoiceRecord parse_image(ocr::OcrEngine& engine, const std::filesystem::path& path);

/// Recognises one page image through the engine. Never throws: an engine failure or a page
/// without text becomes a record with a reason.
InvoiceRecord parse_page(ocr::OcrEngine& engine, const ocr::PageImage& page);

}  // namespace tessavel::parser
