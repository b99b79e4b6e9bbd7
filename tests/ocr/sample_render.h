#pragma once
// The sample PDFs drawn and read in this process with MuPDF, as `mutool draw` draws them and
// as its structured text gives their characters: the same on every system, with no tool to
// run through a shell.

#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

namespace tessavel::ocr::testing {

/// Page `page_number` (from 1) of `pdf` drawn onto white at `dpi`, as `mutool draw -r DPI`
/// draws it; BGR. Throws std::runtime_error with MuPDF's reason.
cv::Mat render_pdf_page(const std::filesystem::path& pdf, int page_number, double dpi);

/// One character of a page's structured text: its code point and its box in points.
struct PageChar {
    char32_t c;
    double x0, y0, x1, y1;
};

/// The characters of the page, line by line, as MuPDF's structured text (clipped to the media
/// box, as `mutool draw -F stext` gives it). Throws std::runtime_error.
std::vector<std::vector<PageChar>> pdf_page_lines(const std::filesystem::path& pdf, int page_number);

}  // namespace tessavel::ocr::testing
