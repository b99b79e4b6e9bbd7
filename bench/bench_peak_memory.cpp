// bench_peak_memory [--cores LIST]... [--runs N] [--keep DIR] [--batch EXE]: peak memory and time of the real
// `tessavel-batch` over a folder of page images as users bring them: every sample page as a
// 200-dpi render, the e-invoice printed on an A4 sheet, 4000×3000 photos of that sheet (level,
// turned a quarter, poor), phone and scanner shots of the sample pages (100–300 dpi) and the
// sample phone photo. Each run is a child process pinned with taskset to one set of processors
// (default: 4,5 then 4-7 then 0-14, i.e. 2, 4 and all 15 cores of the development machine);
// peak resident memory and CPU time are the child's own rusage, wall time is measured here.
// `--keep DIR` writes the folder to DIR and leaves it there (for diffing texts with
// tessavel-ocr); `--batch EXE` runs another build of the command (an older one, side by side).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "photo_variant.h"
#include "sample_pages.h"
#include "sample_photos.h"
#include "tests/support/temp_folder.h"
#include "tests/support/mixed_folder.h"

namespace fs = std::filesystem;
namespace ocr = tessavel::ocr;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;
using tessavel::path_to_utf8;
using Clock = std::chrono::steady_clock;

namespace {

// One shot of each sample page, as a phone or an office scanner takes it, the resolutions
// spread over the pages.
constexpr unsigned SHOT_SEED = 13;

struct Options {
    std::vector<std::string> cores;
    int runs = 1;
    std::string keep;
    std::string batch;
};

Options _options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cores" && i + 1 < argc) {
            o.cores.push_back(argv[++i]);
        } else if (arg == "--runs" && i + 1 < argc) {
            o.runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--keep" && i + 1 < argc) {
            o.keep = argv[++i];
        } else if (arg == "--batch" && i + 1 < argc) {
            o.batch = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_peak_memory [--cores LIST]... [--runs N] [--keep DIR] [--batch EXE]\n");
            std::exit(2);
        }
    }
    if (o.cores.empty()) o.cores = {"4,5", "4-7", "0-14"};
    return o;
}

void _write(const fs::path& file, const cv::Mat& image, int quality = 90) {
    if (!cv::imwrite(path_to_utf8(file), image, {cv::IMWRITE_JPEG_QUALITY, quality})) {
        throw std::runtime_error("cannot write " + path_to_utf8(file));
    }
}

void _write_bytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path_to_utf8(file));
}

// Returns the number of images written.
int _fill(const fs::path& folder, const fs::path& renders) {
    const std::vector<ocr::testing::SamplePage> pages =
        ocr::testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), renders);
    int count = 0;
    const ocr::testing::SamplePage* e_invoice = nullptr;
    for (const ocr::testing::SamplePage& page : pages) {
        // The OFD twin renders like its PDF, which is here already.
        if (page.image.extension() == ".ofd") continue;
        if (!page.pdf.empty() && !e_invoice) e_invoice = &page;
        // Renders are written as pictures without a text layer, so every page goes to OCR.
        const fs::path name = path_from_utf8("页面_" + std::to_string(++count) + "_") += page.image.filename();
        fs::copy_file(page.image, folder / name, fs::copy_options::overwrite_existing);
    }
    if (!e_invoice) throw std::runtime_error("no rendered e-invoice among the samples");

    const cv::Mat sheet = ocr::testing::on_a4_sheet(cv::imread(path_to_utf8(e_invoice->image)));
    _write(folder / "a4_200dpi.jpg", sheet);
    _write(folder / "photo_4000x3000.jpg", ocr::testing::make_photo_variant(sheet), 88);
    ocr::testing::PhotoParams turned;
    turned.tilt_degrees = -1.5;
    turned.quarter_turns = 1;
    _write(folder / "photo_4000x3000_turned.jpg", ocr::testing::make_photo_variant(sheet, turned), 88);
    ocr::testing::PhotoParams poor;
    poor.tilt_degrees = 4.5;
    poor.blur_sigma = 2.2;
    poor.noise_sigma = 12;
    _write(folder / "photo_4000x3000_poor.jpg", ocr::testing::make_photo_variant(sheet, poor), 65);
    count += 4;

    const std::vector<ocr::testing::PhotoShot> shots =
        ocr::testing::photo_shots(static_cast<int>(pages.size()), SHOT_SEED);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const ocr::testing::SamplePage& page = pages[i];
        if (page.texts.empty() || page.image.extension() == ".ofd" || page.name.find("手机拍照") != std::string::npos) {
            continue;
        }
        const cv::Mat clean = ocr::testing::clean_page(page.pdf.empty() ? page.image : page.pdf, page.page_number,
                                                       ocr::testing::RENDER_DPI, renders);
        const fs::path name = path_from_utf8("拍照_" + std::to_string(++count) + "_" + shots[i].label() + ".jpg");
        _write_bytes(folder / name, ocr::testing::make_sample_photo(clean, ocr::testing::RENDER_DPI, shots[i]));
    }
    return count;
}

struct Run {
    int exit_code = -1;
    double seconds = 0;
    double cpu_seconds = 0;
    double peak_mb = 0;
};

double _seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

Run _run_batch(const std::string& cores, const fs::path& folder, const std::string& batch) {
    std::vector<std::string> argv = {"/usr/bin/taskset", "-c", cores};
    for (std::string& arg : tt::batch_argv(folder)) argv.push_back(std::move(arg));
    if (!batch.empty()) argv[3] = batch;
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // taskset replaces itself with the batch command: the rusage below is the command's.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.cpu_seconds = _seconds(usage.ru_utime) + _seconds(usage.ru_stime);
        run.peak_mb = usage.ru_maxrss / 1024.0;
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = _options(argc, argv);
    tt::TempFolder temp("peak_memory");
    const fs::path folder = o.keep.empty() ? temp.path() : path_from_utf8(o.keep);
    fs::create_directories(folder);
    const int images = _fill(folder, temp.path().parent_path() / "renders");
    std::printf("tessavel-batch over %d images (%s), %d run(s) per set of cores\n", images, path_to_utf8(folder).c_str(),
                o.runs);
    std::printf("%-8s %5s %9s %9s %10s %s\n", "cores", "run", "wall s", "cpu s", "peak MB", "exit");
    for (const std::string& cores : o.cores) {
        for (int r = 1; r <= o.runs; ++r) {
            const Run run = _run_batch(cores, folder, o.batch);
            std::printf("%-8s %5d %9.2f %9.2f %10.1f %d\n", cores.c_str(), r, run.seconds, run.cpu_seconds, run.peak_mb,
                        run.exit_code);
            std::fflush(stdout);
        }
    }
    return 0;
}
