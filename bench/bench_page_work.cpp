// The work MuPDF's drawing of a page is measured in before it is drawn (prepare/mupdf/page_work)
// beside the time the drawing then takes: for pages of every kind of heavy content at a few
// sizes, and for the sample invoices. The nanoseconds a unit takes should stay within a small
// band whatever the content; MAX_PAGE_WORK is set from the highest.
//
//   bench_page_work [--quick]      (--quick leaves out the pages that take over ten seconds)

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/page_budget.h"
#include "prepare/mupdf/page_renderer.h"
#include "prepare/mupdf/zoom_for.h"
#include "tests/reliability/heavy_pages.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Sample {
    std::string name;
    std::function<std::string()> pdf;  ///< empty for a file
    fs::path file;
    bool slow = false;
};

void measure(const Sample& sample, const fs::path& folder) {
    const pc::ContextPtr ctx = pc::create_context();
    fs::path file = sample.file;
    if (sample.pdf) {
        file = folder / "page.pdf";
        tt::write_bytes(file, sample.pdf());
    }
    const pc::DocumentPtr doc = pc::open_pdf(ctx.get(), file);
    for (int index = 0; index < pc::count_pages(ctx.get(), doc.get()); ++index) {
        const pc::PagePtr page = pc::load_page(ctx.get(), doc.get(), index);
        const double scale = pc::zoom_for(ctx.get(), page.get());
        const auto counted = Clock::now();
        const double work = pc::drawing_work(ctx.get(), page.get(), scale);
        const double count_s = seconds_since(counted);
        const auto drawn = Clock::now();
        pc::render_page(ctx.get(), page.get(), scale);
        const double draw_s = seconds_since(drawn);
        std::printf("%-52s %3d %12.3g %9.3f %9.3f %8.1f %s\n", sample.name.c_str(), index + 1, work, count_s, draw_s,
                    draw_s / work * 1e9, work > pc::MAX_PAGE_WORK ? "refused" : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<Sample> samples;
    for (int segments : {10'000, 20'000}) {
        samples.push_back({"path across the page, filled, " + std::to_string(segments), [=] { return tt::zigzag_pdf(segments, "f"); }, {}, segments > 10'000});
        samples.push_back({"path across the page, stroked, " + std::to_string(segments), [=] { return tt::zigzag_pdf(segments, "S"); }, {}, true});
    }
    samples.push_back({"path of short strokes, 100,000", [] {
        std::string content = "0.5 w 0 0 m";
        for (int i = 0; i < 100'000; ++i) content += " " + std::to_string(i * 3 % 595) + " " + std::to_string(i / 200 * 2 % 842 + i % 2) + " l";
        return tt::pdf_of_content(content + " S");
    }, {}, false});
    samples.push_back({"stroke of tiny dashes, 1,000 segments", [] { return tt::zigzag_pdf(1000, "S", "[0.1 0.1]"); }, {}, false});
    samples.push_back({"2,000 glyphs of 300 points", [] { return tt::stacked_glyphs_pdf(2000, 300); }, {}, false});
    samples.push_back({"mesh of 2,000 triangles", [] { return tt::mesh_pdf(2000); }, {}, true});
    samples.push_back({"tiling of 0.05-point tiles", [] { return tt::tiling_pdf(0.05); }, {}, true});
    for (const auto& entry : fs::directory_iterator(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices")) {
        if (entry.path().extension() == ".pdf") samples.push_back({tessavel::file_name_utf8(entry.path()), {}, entry.path(), false});
    }
    const tt::TempFolder folder("bench_page_work");
    std::printf("%-52s %3s %12s %9s %9s %8s\n", "page", "n", "work", "count s", "draw s", "ns/unit");
    for (const Sample& sample : samples) {
        if (quick && sample.slow) continue;
        measure(sample, folder.path());
    }
    std::printf("MAX_PAGE_WORK %.3g\n", pc::MAX_PAGE_WORK);
}
