#pragma once
// An engine that answers every image with one page written as text, one box per line:
// "cx cy text" (numbers as strtod reads them, so "nan" and "1e400" too). Lines whose text is not
// UTF-8 are left out, as the real engine never gives such text.

#include <string>
#include <string_view>

#include "ocr/ocr_engine.h"

namespace tessavel::testing {

class PageEngine : public ocr::OcrEngine {
public:
    explicit PageEngine(std::string page) : page_(std::move(page)) {}

    /// Each line becomes a box 40 pixels high and 20 pixels wide per byte of its text.
    ocr::Reading read(const ocr::PageImage& page) override;

private:
    std::string page_;
};

bool is_valid_utf8(std::string_view text);

}  // namespace tessavel::testing
