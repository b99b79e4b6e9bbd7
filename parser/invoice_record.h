#pragma once
// One page image in, one InvoiceRecord out.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ocr/ocr_engine.h"

namespace tessavel::parser {

/// One line of an invoice's item table.
struct LineItem {
    std::string name;
    std::string qty;   ///< as written, whitespace removed; empty when none was found
    double amount = 0;
};

struct InvoiceRecord {
    std::string file;        ///< bare file name of the image
    std::string invoice_no;
    std::string date;        ///< year-month-day
    std::string buyer;
    std::string seller;
    std::vector<LineItem> items;
    std::optional<double> total;  ///< 0 is a value
    bool ok = false;
    std::string reason;      ///< empty exactly when ok
};

/// Recognises one image through the engine. Never throws: an engine failure or a page without
/// text becomes a record with a reason.
InvoiceRecord parse_image(ocr::OcrEngine& engine, const std::filesystem::path& path);

}  // namespace tessavel::parser
