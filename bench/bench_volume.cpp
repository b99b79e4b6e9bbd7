// A chosen folder of many small images (and one PDF, so that the images are copied into the
// work folder): time and peak memory of the scan, the preparation, the work folder's listing
// and the whole batch run (recognition, copies into the unknown folder, workbook), each in a
// child process of its own, for a tenth of the images and for all of them, so that what grows
// with the count shows.
//
//   bench_volume [images]        (default 10000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/fixed_names.h"
#include "common/input_files.h"
#include "common/utf8_path.h"
#include "prepare/folder_scan.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/child_process.h"
#include "tests/support/mixed_folder.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using Clock = std::chrono::steady_clock;

namespace {

double _seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void _fill(const fs::path& folder, int images) {
    const std::string jpeg = tt::make_jpeg_bytes(96, 64);
    char name[64];
    for (int i = 0; i < images; ++i) {
        std::snprintf(name, sizeof name, "收据_%05d.jpg", i);
        tt::write_bytes(folder / tessavel::path_from_utf8(name), jpeg);
    }
    tt::write_pdf(folder / "cover.pdf", tt::a4_pages(1));
}

// The worker's listing: first-level names by the image rule alone, in code-point order.
std::size_t _list_work_folder(const fs::path& work) {
    std::error_code ec;
    const std::vector<std::string> names = tessavel::list_image_names(work, ec);
    if (ec) throw std::system_error(ec);
    return names.size();
}

void _measure(const char* what, int images, const std::function<std::string()>& body) {
    const tt::ChildOutcome child = tt::run_in_child(body);
    std::printf("%-10s %6d images  %-34s peak %6.1f MB\n", what, images, child.report.c_str(),
                child.peak_rss_kb / 1024.0);
}

void _bench(int images) {
    tt::TempFolder folder;
    const fs::path dir = folder.path();
    _measure("make", images, [&] {
        const auto start = Clock::now();
        _fill(dir, images);
        return std::to_string(_seconds_since(start)) + " s";
    });
    _measure("scan", images, [&] {
        const auto start = Clock::now();
        const auto found = pc::scan(dir);
        return std::to_string(found.images.size()) + " found in " + std::to_string(_seconds_since(start)) + " s";
    });
    _measure("prepare", images, [&] {
        const auto start = Clock::now();
        const auto r = pc::prepare(dir);
        return std::to_string(r.copied_images) + " copied in " + std::to_string(_seconds_since(start)) + " s";
    });
    _measure("again", images, [&] {
        const auto start = Clock::now();
        const auto r = pc::prepare(dir);
        return std::to_string(r.skipped_images) + " skipped in " + std::to_string(_seconds_since(start)) + " s";
    });
    _measure("listing", images, [&] {
        const auto start = Clock::now();
        const std::size_t n = _list_work_folder(dir / tessavel::path_from_utf8(tessavel::WORK_DIR));
        return std::to_string(n) + " listed in " + std::to_string(_seconds_since(start)) + " s";
    });
    const auto start = Clock::now();
    const tt::ProgramOutcome run = tt::run_program(tt::batch_argv(dir));
    const std::size_t first_line = run.out.find('\n');
    std::printf("%-10s %6d images  %.1f s, exit %d, peak %.1f MB: %s\n", "batch", images, _seconds_since(start),
                run.exit_code, run.peak_rss_kb / 1024.0, run.out.substr(0, first_line).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int images = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (images <= 0) {
        std::fprintf(stderr, "usage: bench_volume [images]\n");
        return 2;
    }
    _bench(images / 10);
    _bench(images);
    return 0;
}
