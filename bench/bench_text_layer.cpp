// Text layer against OCR on every page of the sample PDFs, in one run:
//  - at render time: rendering for reference, extracting the page's text layer (structured
//    text, joining, ink check) and writing the JPG with the layer in it;
//  - at recognition: the engine on the page JPG (read from its layer) and on the same JPG
//    without its layer (OCR), how much of the text printed on the page each one found, and how
//    many of the six fields the recognition rules take from each are the page's own.
//
//   bench_text_layer [repeats] [ocr repeats]        (defaults 20 and 3; medians are shown)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "textlayer/page_reader.h"
#include "parser/invoice_record.h"
#include "prepare/mupdf/jpeg_writer.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/page_renderer.h"
#include "prepare/mupdf/render_document.h"
#include "prepare/mupdf/text_layer_extract.h"
#include "prepare/mupdf/zoom_for.h"
#include "tests/support/temp_folder.h"
#include "text_accuracy.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tl = tessavel::textlayer;

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double median_ms(int repeats, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Page {
    std::string name;  ///< the page image's name, as in expected.json
    fs::path with_layer;
    fs::path without_layer;
    double render_ms = 0, extract_ms = 0, write_ms = 0;
};

// Renders every page of the sample PDFs into `folder` twice: with its text layer and without.
std::vector<Page> render_samples(const fs::path& invoices, const fs::path& folder, int repeats) {
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(invoices)) {
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    std::sort(pdfs.begin(), pdfs.end());
    std::vector<Page> pages;
    const auto ctx = pc::create_context();
    for (const fs::path& pdf : pdfs) {
        const auto doc = pc::open_pdf(ctx.get(), pdf);
        for (int index = 0; index < pc::count_pages(ctx.get(), doc.get()); ++index) {
            Page p;
            p.name = pc::page_file_name(tessavel::path_to_utf8(pdf.stem()), index + 1);
            p.with_layer = folder / tessavel::path_from_utf8(p.name);
            p.without_layer = folder / tessavel::path_from_utf8("plain_" + p.name);
            const auto page = pc::load_page(ctx.get(), doc.get(), index);
            const double scale = pc::zoom_for(ctx.get(), page.get());
            pc::PixmapPtr pixmap;
            p.render_ms = median_ms(repeats, [&] { pixmap = pc::render_page(ctx.get(), page.get(), scale); });
            const tl::RasterView raster = pc::raster_of(ctx.get(), pixmap.get());
            std::optional<tl::TextLayer> layer;
            p.extract_ms = median_ms(
                repeats, [&] { layer = pc::page_text_layer(ctx.get(), page.get(), pixmap.get(), raster, scale); });
            pc::write_jpeg(raster, p.without_layer);
            p.write_ms = median_ms(repeats, [&] { pc::write_jpeg(raster, p.with_layer, layer ? &*layer : nullptr); });
            pages.push_back(p);
        }
    }
    return pages;
}

std::string joined_texts(const std::optional<std::vector<tessavel::ocr::Detection>>& detections) {
    std::string text;
    if (detections) {
        for (const auto& d : *detections) text += d.text + "\n";
    }
    return text;
}

// How many of the six fields of `r` are as the page prints them.
int right_fields(const tessavel::parser::InvoiceRecord& r, const nlohmann::json& expected) {
    const auto& total = expected.at("total");
    const bool total_right = total.is_null() ? !r.total : r.total && std::abs(*r.total - total.get<double>()) < 0.005;
    const auto& items = expected.at("items");
    bool items_right = r.items.size() == items.size();
    for (std::size_t i = 0; items_right && i < r.items.size(); ++i) {
        items_right = r.items[i].name == items[i].at("name").get<std::string>() &&
                      r.items[i].qty == items[i].at("qty").get<std::string>() &&
                      std::abs(r.items[i].amount - items[i].at("amount").get<double>()) < 0.005;
    }
    return (r.invoice_no == expected.at("invoice_no").get<std::string>()) +
           (r.date == expected.at("date").get<std::string>()) + (r.buyer == expected.at("buyer").get<std::string>()) +
           (r.seller == expected.at("seller").get<std::string>()) + total_right + items_right;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int ocr_repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string samples = TESSAVEL_SAMPLES_DIR;
    std::ifstream in(tessavel::path_from_utf8(samples + "/expected.json"));
    const auto expected = nlohmann::json::parse(in).at("pages");
    tessavel::testing::TempFolder scratch("bench");
    const auto pages = render_samples(tessavel::path_from_utf8(samples + "/invoices"), scratch.path(), repeats);
    tessavel::textlayer::PageReader reader([] { return tessavel::ocr::create_engine(); });

    std::printf("%-24s %8s %8s %8s | %10s %8s %9s | %-36s | %s\n", "page", "render", "extract", "write", "with layer",
                "OCR", "speed-up", "strings / characters: layer, OCR", "fields right: layer, OCR");
    for (const Page& p : pages) {
        std::optional<std::vector<tessavel::ocr::Detection>> from_layer, from_ocr;
        tessavel::ocr::ReadSource source = tessavel::ocr::ReadSource::ocr;
        // Each reading reads its file, as the run does.
        const double layer_ms = median_ms(repeats, [&] {
            tessavel::ocr::Reading page = reader.read(tessavel::ocr::read_page_image(p.with_layer));
            from_layer = std::move(page.detections);
            source = page.source;
        });
        const bool layer_path = source == tessavel::ocr::ReadSource::text_layer;
        const double ocr_ms = median_ms(ocr_repeats, [&] {
            from_ocr = reader.read(tessavel::ocr::read_page_image(p.without_layer)).detections;
        });
        const auto known = expected.at(p.name).at("texts").get<std::vector<std::string>>();
        const auto a = tessavel::ocr::testing::measure_accuracy(known, joined_texts(from_layer));
        const auto b = tessavel::ocr::testing::measure_accuracy(known, joined_texts(from_ocr));
        const int layer_fields =
            right_fields(tessavel::parser::parse_image(reader, p.with_layer), expected.at(p.name));
        const int ocr_fields =
            right_fields(tessavel::parser::parse_image(reader, p.without_layer), expected.at(p.name));
        std::printf(
            "%-24s %6.2fms %6.2fms %6.2fms | %8.3fms %6.0fms %8.0fx | %5.1f%%/%5.1f%%, %5.1f%%/%5.1f%%       | %d, %d "
            "of 6%s\n",
            p.name.c_str(), p.render_ms, p.extract_ms, p.write_ms, layer_ms, ocr_ms, ocr_ms / layer_ms,
            100 * a.key_strings, 100 * a.characters, 100 * b.key_strings, 100 * b.characters, layer_fields, ocr_fields,
            layer_path ? "" : "  (layer not used)");
    }
    return 0;
}
