// bench_ocr_stages [repeats] [--text-height N]: where the engine's time goes on a dense page, stage by stage. The
// pages: the sample e-invoice and the older VAT form at 200 dpi, the e-invoice printed on an A4
// sheet at 200 dpi and a 4000×3000 photo of that sheet. Each page is read in a child process of
// its own (so its peak memory is its own) by an engine with as many threads as the processors
// the process may use (run it under `taskset -c 2,3`), once to warm up and then `repeats` times
// (default 7); the table shows the median of each stage, the time spent outside the networks,
// and the child's peak memory. `--text-height N` reads with the engine's det_text_height at N.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "ocr/cpu_cores.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "ocr/stage_times.h"
#include "run/engine_factory.h"
#include "photo_variant.h"
#include "sample_pages.h"
#include "tests/support/child_process.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using Clock = std::chrono::steady_clock;
constexpr std::size_t STAGES = static_cast<std::size_t>(ocr::Stage::count);

double _median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct PageFigures {
    std::vector<double> stage_ms = std::vector<double>(STAGES);
    double wall_ms = 0;
    double first_ms = 0;
    std::size_t boxes = 0;
    double peak_mb = 0;
};

// The child's figures as one line of numbers: first, wall, boxes, then each stage.
std::string _read_page(const std::filesystem::path& image, int repeats, int text_height) {
    ocr::StageTimes times;
    ocr::EngineOptions options = run::engine_options();
    options.det_text_height = text_height;
    options.stage_times = &times;
    const auto engine = ocr::create_engine(options);
    std::vector<std::vector<double>> stages(STAGES);
    std::vector<double> walls;
    double first = 0;
    std::size_t boxes = 0;
    for (int i = 0; i <= repeats; ++i) {
        times.clear();
        const auto start = Clock::now();
        const ocr::Reading reading = engine->read(ocr::read_page_image(image));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        boxes = reading.detections ? reading.detections->size() : 0;
        if (i == 0) {
            first = ms;
            continue;
        }
        walls.push_back(ms);
        for (std::size_t s = 0; s < STAGES; ++s) stages[s].push_back(times.ms(static_cast<ocr::Stage>(s)));
    }
    std::ostringstream out;
    out << first << ' ' << _median(walls) << ' ' << boxes;
    for (const std::vector<double>& s : stages) out << ' ' << _median(s);
    return out.str();
}

PageFigures _measure(const std::filesystem::path& image, int repeats, int text_height) {
    const testing::ChildOutcome child = testing::run_in_child([&] { return _read_page(image, repeats, text_height); });
    PageFigures f;
    std::istringstream in(child.report);
    in >> f.first_ms >> f.wall_ms >> f.boxes;
    for (double& s : f.stage_ms) in >> s;
    if (!in) std::fprintf(stderr, "%s: %s\n", path_to_utf8(image).c_str(), child.report.c_str());
    f.peak_mb = static_cast<double>(child.peak_rss_kb) / 1024.0;
    return f;
}

double _stage(const PageFigures& f, ocr::Stage s) { return f.stage_ms[static_cast<std::size_t>(s)]; }

void _row(const char* label, const std::vector<PageFigures>& all, const std::function<double(const PageFigures&)>& value) {
    std::printf("  %-34s", label);
    for (const PageFigures& f : all) std::printf(" %12.1f", value(f));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 7;
    int text_height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--text-height" && i + 1 < argc) {
            text_height = std::atoi(argv[++i]);
        } else if (std::atoi(argv[i]) > 0) {
            repeats = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: bench_ocr_stages [repeats] [--text-height N]\n");
            return 2;
        }
    }
    const std::filesystem::path work = testing::unique_temp_path("tessavel-ocr-stages");
    const std::vector<ocr::testing::SamplePage> pages =
        ocr::testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), work);
    const ocr::testing::SamplePage* render = nullptr;
    const ocr::testing::SamplePage* scan = nullptr;
    for (const ocr::testing::SamplePage& p : pages) {
        if (!p.pdf.empty() && !render) render = &p;
        if (p.pdf.empty() && !scan && p.name.find("旧版") != std::string::npos) scan = &p;
    }
    if (!render || !scan) {
        std::fprintf(stderr, "the sample e-invoice or the older VAT form is missing\n");
        return 1;
    }
    const cv::Mat a4 = ocr::testing::on_a4_sheet(cv::imread(path_to_utf8(render->image)));
    const std::filesystem::path a4_file = work / "a4_200dpi.jpg";
    cv::imwrite(path_to_utf8(a4_file), a4, {cv::IMWRITE_JPEG_QUALITY, 90});
    const std::filesystem::path photo = work / "photo_4000x3000.jpg";
    cv::imwrite(path_to_utf8(photo), ocr::testing::make_photo_variant(a4), {cv::IMWRITE_JPEG_QUALITY, 88});

    const std::vector<std::pair<const char*, std::filesystem::path>> inputs = {
        {"e-invoice", render->image}, {"older VAT", scan->image}, {"A4 sheet", a4_file}, {"photo", photo}};
    const int threads = ocr::physical_core_count();
    std::printf("engine threads %d, text height %d, median of %d readings after the first, ms\n  %-34s", threads,
                text_height, repeats, "stage");
    std::vector<PageFigures> all;
    for (const auto& [label, file] : inputs) {
        std::printf(" %12s", label);
        all.push_back(_measure(file, repeats, text_height));
    }
    std::printf("\n");
    for (std::size_t s = 0; s < STAGES; ++s) {
        std::printf("  %-34s", ocr::STAGE_NAMES[s]);
        for (const PageFigures& f : all) std::printf(" %12.1f", f.stage_ms[s]);
        std::printf("\n");
    }
    const int workers = std::min(threads, ocr::EngineOptions{}.max_recognition_workers);
    _row("recogniser workers idle (sum)", all, [&](const PageFigures& f) {
        return workers * _stage(f, ocr::Stage::rec_wall) - _stage(f, ocr::Stage::rec_input) -
               _stage(f, ocr::Stage::rec_network) - _stage(f, ocr::Stage::rec_decode);
    });
    _row("outside the networks (wall)", all, [&](const PageFigures& f) {
        return f.wall_ms - _stage(f, ocr::Stage::det_network) - _stage(f, ocr::Stage::rec_network) / workers;
    });
    _row("page (wall)", all, [](const PageFigures& f) { return f.wall_ms; });
    _row("first page after the load (wall)", all, [](const PageFigures& f) { return f.first_ms; });
    _row("boxes", all, [](const PageFigures& f) { return static_cast<double>(f.boxes); });
    _row("peak memory of the process, MB", all, [](const PageFigures& f) { return f.peak_mb; });
    std::filesystem::remove_all(work);
    return 0;
}
