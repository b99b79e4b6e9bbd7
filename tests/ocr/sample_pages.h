#pragma once
// The repository's sample pages as the engine's tests and benchmark read them: every page
// image a run would see (PDF pages drawn at 200 dpi by MuPDF, as mutool draws them), with the strings
// printed on it, and for PDF pages the positions of the text layer's lines.

#include <filesystem>
#include <optional>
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

/// All pages of samples/expected.json (a blank page has no texts). PDF pages are rendered into `render_dir`
/// (created when missing). Throws std::runtime_error when the samples are missing or unreadable.
std::vector<SamplePage> load_sample_pages(const std::filesystem::path& samples_dir,
                                          const std::filesystem::path& render_dir);

/// A box in pixels of the 200-dpi render.
struct PixelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

/// One character of a PDF page's text layer.
struct LayerChar {
    char32_t c;
    PixelBox box;
};

/// The characters of a PDF page's text layer, line by line.
std::vector<std::vector<LayerChar>> pdf_text_lines(const std::filesystem::path& pdf, int page_number);

/// Where `text` (UTF-8; spaces ignored) is printed: the union of its characters' boxes in the
/// first line holding it, if any does.
std::optional<PixelBox> find_in_layer(const std::vector<std::vector<LayerChar>>& lines, const std::string& text);

}  // namespace tessavel::ocr::testing
