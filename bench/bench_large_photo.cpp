// bench_large_photo [width height [folder]]: a phone photo of the sample e-invoice blown up to
// width x height (default 16320 x 12240, 200 megapixels, as the largest phone sensors shoot),
// then, each in a child process of its own: the decode alone and the engine's whole reading,
// with time, peak memory, the size the engine worked at and the number of text boxes, beside
// the same photo at 4000 x 3000. The photos are kept in `folder` when it is given.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/utf8_path.h"
#include "ocr/engine_options.h"
#include "ocr/image_loader.h"
#include "ocr/page_image.h"
#include "ocr/ppocr_engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
namespace ocr = tessavel::ocr;
namespace tt = tessavel::testing;

namespace {

double _ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Made in a child, so the parent, whose memory every later child starts with, stays small.
void _make_photo(const fs::path& file, int width, int height) {
    const tt::ChildOutcome made = tt::run_in_child([&] {
        const cv::Mat sample = cv::imread(
            tessavel::path_to_utf8(fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / tessavel::path_from_utf8("电子发票_手机拍照.jpg")));
        cv::Mat large;
        cv::resize(sample, large, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
        cv::imwrite(tessavel::path_to_utf8(file), large, {cv::IMWRITE_JPEG_QUALITY, 90});
        return std::string("made");
    });
    std::printf("%-28s %s, %.1f MB\n", (std::to_string(width) + " x " + std::to_string(height)).c_str(),
                made.report.c_str(), static_cast<double>(fs::file_size(file)) / (1 << 20));
}

void _measure(const char* what, const fs::path& file, bool whole_engine) {
    const tt::ChildOutcome child = tt::run_in_child([&] {
        const auto start = std::chrono::steady_clock::now();
        if (!whole_engine) {
            const std::vector<std::uint8_t> bytes = ocr::read_file_bytes(file);
            const cv::Mat page = ocr::decode_image(bytes, "photo.jpg", ocr::EngineOptions{}.max_pixels);
            return std::to_string(page.cols) + " x " + std::to_string(page.rows) + " in " +
                   std::to_string(static_cast<int>(_ms_since(start))) + " ms";
        }
        const auto engine = ocr::create_engine();
        const auto load_ms = _ms_since(start);
        const auto read_start = std::chrono::steady_clock::now();
        const auto boxes = engine->read(ocr::read_page_image(file)).detections;
        return std::to_string(boxes ? boxes->size() : 0) + " boxes in " +
               std::to_string(static_cast<int>(_ms_since(read_start))) + " ms (engine load " +
               std::to_string(static_cast<int>(load_ms)) + " ms)";
    });
    std::printf("  %-12s %-48s peak %6.0f MB\n", what, child.report.c_str(), child.peak_rss_kb / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 16320;
    const int height = argc > 2 ? std::atoi(argv[2]) : 12240;
    tt::TempFolder temp;
    const fs::path folder = argc > 3 ? tessavel::path_from_utf8(argv[3]) : temp.path();
    for (const auto& [w, h] : {std::pair{4000, 3000}, std::pair{width, height}}) {
        const fs::path file = folder / ("photo_" + std::to_string(w) + ".jpg");
        _make_photo(file, w, h);
        _measure("decode", file, false);
        _measure("engine", file, true);
    }
    return 0;
}
