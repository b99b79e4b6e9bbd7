#include "sample_pages.h"

#include "common/utf8_text.h"
#include "layout_space.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "common/utf8_path.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr::testing {

namespace {

std::string _quoted(const std::filesystem::path& p) {
    return "'" + path_to_utf8(p) + "'";
}

void _run(const std::string& command) {
    if (std::system((command + " 2>/dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

std::vector<SamplePage> load_sample_pages(const std::filesystem::path& samples_dir,
                                          const std::filesystem::path& render_dir) {
    std::ifstream in(samples_dir / "expected.json");
    if (!in) throw std::runtime_error("no expected.json in " + path_to_utf8(samples_dir));
    const nlohmann::json expected = nlohmann::json::parse(in);
    std::filesystem::create_directories(render_dir);
    std::vector<SamplePage> pages;
    for (const auto& [name, page] : expected.at("pages").items()) {
        SamplePage sample;
        sample.name = name;
        if (page.contains("texts")) sample.texts = page["texts"].get<std::vector<std::string>>();
        sample.page_number = page.value("page", 1);
        const auto source = samples_dir / "invoices" / path_from_utf8(page.at("source").get<std::string>());
        if (source.extension() == ".pdf") {
            sample.pdf = source;
            sample.image = render_dir / path_from_utf8(name);
            if (!std::filesystem::exists(sample.image)) {
                _run("mutool draw -q -r " + std::to_string(static_cast<int>(RENDER_DPI)) + " -o " +
                     _quoted(sample.image) + " " + _quoted(source) + " " + std::to_string(sample.page_number));
            }
        } else {
            sample.image = source;
        }
        pages.push_back(std::move(sample));
    }
    return pages;
}

std::vector<std::vector<LayerChar>> pdf_text_lines(const std::filesystem::path& pdf, int page_number) {
    std::filesystem::path xml_file = tessavel::testing::unique_temp_path("tessavel_stext");
    xml_file += ".xml";
    _run("mutool draw -q -F stext -o " + _quoted(xml_file) + " " + _quoted(pdf) + " " + std::to_string(page_number));
    pugi::xml_document doc;
    if (!doc.load_file(xml_file.c_str())) throw std::runtime_error("unreadable text layer of " + path_to_utf8(pdf));
    std::filesystem::remove(xml_file);
    const double scale = RENDER_DPI / 72.0;
    std::vector<std::vector<LayerChar>> lines;
    for (const pugi::xpath_node& line : doc.select_nodes("//line")) {
        std::vector<LayerChar> chars;
        for (const pugi::xpath_node& c : line.node().select_nodes(".//char")) {
            const std::u32string code = decode_utf8(c.node().attribute("c").value());
            if (code.empty()) continue;
            std::istringstream quad(c.node().attribute("quad").value());
            double x[4], y[4];
            for (int k = 0; k < 4; ++k) quad >> x[k] >> y[k];
            chars.push_back({code[0], {*std::min_element(x, x + 4) * scale, *std::min_element(y, y + 4) * scale,
                                       *std::max_element(x, x + 4) * scale, *std::max_element(y, y + 4) * scale}});
        }
        lines.push_back(std::move(chars));
    }
    return lines;
}

// The two yen signs are one sign to every reader of the page.
static char32_t _comparable(char32_t c) {
    return c == 0xFFE5 ? 0xA5 : c;
}

std::optional<PixelBox> find_in_layer(const std::vector<std::vector<LayerChar>>& lines, const std::string& text) {
    std::u32string want;
    for (char32_t c : decode_utf8(text)) {
        if (!is_layout_space(c)) want.push_back(_comparable(c));
    }
    for (const auto& line : lines) {
        std::vector<const LayerChar*> kept;
        std::u32string have;
        for (const LayerChar& c : line) {
            if (is_layout_space(c.c)) continue;
            kept.push_back(&c);
            have.push_back(_comparable(c.c));
        }
        const std::size_t at = have.find(want);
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
