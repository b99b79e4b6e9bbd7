/*
 * Turns expected.json into a list of page images with their known strings, and locates such
 * strings in a PDF's text layer. PDF pages are drawn once into the render directory and found
 * there on later runs, while raster samples are used where they lie. Text layer boxes are scaled
 * from points to the pixels of those renders, so a box found for a string can be laid directly
 * over the page image.
 */
#include "sample_pages.h"

#include "common/utf8_text.h"
#include "layout_space.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "image_io.h"
#include "sample_render.h"

namespace tessavel::ocr::testing {

std::vector<SamplePage> load_sample_pages(const std::filesystem::path& samples_dir,
                                          const std::filesystem::path& render_dir) {
    std::ifstream in(samples_dir / "expected.json");
    if (!in) throw std::runtime_error("no expected.json in " + path_to_utf8(samples_dir));
    const nlohmann::json expected = nlohmann::json::parse(in);
    std::filesystem::create_directories(render_dir);
    std::vector<SamplePage> pages;
    // The JSON library keeps object keys sorted, so pages come in order of name, not in file
    // order.
    for (const auto& [name, page] : expected.at("pages").items()) {
        SamplePage sample;
        sample.name = name;
        // Texts and page number are optional: a page without them gets an empty list and number 1.
        // A missing source throws.
        if (page.contains("texts")) sample.texts = page["texts"].get<std::vector<std::string>>();
        sample.page_number = page.value("page", 1);
        const auto source = samples_dir / "invoices" / path_from_utf8(page.at("source").get<std::string>());
        if (source.extension() == ".pdf") {
            sample.pdf = source;
            sample.image = render_dir / path_from_utf8(name);
            // An existing render is used as it is; remove it to have the page drawn again.
            if (!std::filesystem::exists(sample.image)) {
                // Lossless, whatever the name says: the page as drawn is what is read.
                write_image(sample.image, render_pdf_page(source, sample.page_number, RENDER_DPI), ".png");
            }
        } else {
            sample.image = source;
        }
        pages.push_back(std::move(sample));
    }
    return pages;
}

std::vector<std::vector<LayerChar>> pdf_text_lines(const std::filesystem::path& pdf, int page_number) {
    // A point is 1/72 inch, so at 200 dpi a box edge at 72 points lands on pixel 200.
    const double scale = RENDER_DPI / 72.0;
    std::vector<std::vector<LayerChar>> lines;
    for (const std::vector<PageChar>& line : pdf_page_lines(pdf, page_number)) {
        std::vector<LayerChar>& chars = lines.emplace_back();
        for (const PageChar& c : line) chars.push_back({c.c, {c.x0 * scale, c.y0 * scale, c.x1 * scale, c.y1 * scale}});
    }
    return lines;
}

// The two yen signs are one sign to every reader of the page.
static char32_t _comparable(char32_t c) {
    return c == 0xFFE5 ? 0xA5 : c;
}

// Compares with layout spaces removed on both sides and looks within one line at a time, so a
// string broken over two lines is not found.
std::optional<PixelBox> find_in_layer(const std::vector<std::vector<LayerChar>>& lines, const std::string& text) {
    std::u32string want;
    for (char32_t c : decode_utf8(text)) {
        if (!is_layout_space(c)) want.push_back(_comparable(c));
    }
    for (const auto& line : lines) {
        // Grows in step with have, so a position in the string is also an index here. With "A B C"
        // kept as "ABC", the text "BC" is found at 1 and its boxes are entries 1 and 2.
        std::vector<const LayerChar*> kept;
        std::u32string have;
        for (const LayerChar& c : line) {
            if (is_layout_space(c.c)) continue;
            kept.push_back(&c);
            have.push_back(_comparable(c.c));
        }
        const std::size_t at = have.find(want);
        // An empty string would match at position 0, even on a line with no characters to take a
        // box from.
        if (at == std::u32string::npos || want.empty()) continue;
        PixelBox box = kept[at]->box;
        for (std::size_t i = at; i < at + want.size(); ++i) {
            box.left = std::min(box.left, kept[i]->box.left);
            box.top = std::min(box.top, kept[i]->box.top);
            box.right = std::max(box.right, kept[i]->box.right);
            box.bottom = std::max(box.bottom, kept[i]->box.bottom);
        }
        return box;
    }
    return std::nullopt;
}

}  // namespace tessavel::ocr::testing
