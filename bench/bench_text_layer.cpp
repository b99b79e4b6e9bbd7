// Text-layer cost per page of the sample PDFs: rendering for reference, extraction of the layer
// at render time (MuPDF structured text, joining, ink check), storing it in the JPG, and the
// engine-side read of the stored layer (segment check, checksum, soundness).
//
//   bench_text_layer [repeats]        (default 20; medians are shown)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "pdf_convert/jpeg_writer.h"
#include "pdf_convert/mupdf_call.h"
#include "pdf_convert/page_renderer.h"
#include "pdf_convert/text_layer_extract.h"
#include "pdf_convert/zoom_for.h"
#include "tests/pdf_convert/temp_folder.h"
#include "tests/pdf_convert/test_pdfs.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace fs = std::filesystem;
namespace pc = tessavel::pdf_convert;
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

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path invoices = tessavel::path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices");
    tessavel::testing::TempFolder scratch("bench");
    std::printf("%-28s %9s %11s %9s %11s %6s  %s\n", "page", "render ms", "extract ms", "embed ms", "read ms", "boxes",
                "verdict");
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(invoices)) {
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    std::sort(pdfs.begin(), pdfs.end());
    const auto ctx = pc::create_context();
    for (const fs::path& pdf : pdfs) {
        const auto doc = pc::open_pdf(ctx.get(), pdf);
        for (int index = 0; index < pc::count_pages(ctx.get(), doc.get()); ++index) {
            const auto page = pc::load_page(ctx.get(), doc.get(), index);
            const double scale = pc::zoom_for(ctx.get(), page.get());
            pc::PixmapPtr pixmap;
            const double render = median_ms(repeats, [&] { pixmap = pc::render_page(ctx.get(), page.get(), scale); });
            std::optional<tl::TextLayer> layer;
            const double extract =
                median_ms(repeats, [&] { layer = pc::page_text_layer(ctx.get(), page.get(), pixmap.get(), scale); });
            const fs::path plain = scratch.path() / "plain.jpg";
            pc::write_jpeg(pc::raster_of(ctx.get(), pixmap.get()), plain);
            const std::string bytes = tessavel::testing::read_bytes(plain);
            const std::vector<unsigned char> jpeg(bytes.begin(), bytes.end());
            std::vector<unsigned char> carrying;
            const double embed =
                median_ms(repeats, [&] { carrying = layer ? tl::embed_text_layer(jpeg, *layer) : jpeg; });
            std::optional<tl::TextLayer> read;
            tl::Verdict verdict = tl::Verdict::too_few_chars;
            const double read_ms = median_ms(repeats, [&] {
                read = tl::read_text_layer(carrying);
                if (read) verdict = tl::judge(*read);
            });
            const std::string name = tessavel::file_name_utf8(pdf) + " p" + std::to_string(index + 1);
            std::printf("%-28s %9.2f %11.2f %9.2f %11.2f %6zu  %s\n", name.c_str(), render, extract, embed, read_ms,
                        read ? read->boxes.size() : 0, read ? tl::verdict_name(verdict) : "no layer");
        }
    }
    return 0;
}
