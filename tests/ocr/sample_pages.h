#pragma once
// The repository's sample pages as the engine's tests and benchmark read them: every page
// image a run would see (PDF pages rendered at 200 dpi with MuPDF's mutool), with the strings
// printed on it, and for PDF pages the positions of the text layer's lines.

#include <filesystem>
#include <string>
#include <vector>

namespace tessavel::ocr::testing {

constexpr double RENDER_DPI = 200;

struct SamplePage {
    std::string name;             ///< the page image's name in expected.json
    std::filesystem::path image;  ///< the committed image, or the 200-dpi render of the PDF page
    std::vector<std::string> texts;
    std::filesystem::path pdf;    ///< the source PDF, for rendered pages
    int page_number = 1;
};

/// All pages of samples/expected.json that have texts. PDF pages are rendered into `render_dir`
/// (created when missing). Throws std::runtime_error when the samples or mutool are missing.
std::vector<SamplePage> load_sample_pages(const std::filesystem::path& samples_dir,
                                          const std::filesystem::path& render_dir);

/// One line of a PDF page's text layer, its box in pixels of the 200-dpi render.
struct LayerLine {
    std::string text;
    double left, top, right, bottom;
};

std::vector<LayerLine> pdf_text_lines(const std::filesystem::path& pdf, int page_number);

}  // namespace tessavel::ocr::testing
