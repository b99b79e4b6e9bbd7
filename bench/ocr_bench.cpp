// tessavel-ocr-bench: per page, model load, detection, recognition and total time and peak
// memory of the engine with 1 and 2 threads (each run in its own process pinned to as many
// cores), beside `tesseract -l chi_sim` on the same images, with character accuracy against the
// page's known text.
//
//   tessavel-ocr-bench [--side N] [--classifier] PAGE.jpg KNOWN.txt [PAGE.jpg KNOWN.txt ...]
//
// KNOWN.txt holds the page's known strings, one a line. Each page is measured as it is (a
// 200-dpi render) and as a 4000×3000 photo variant made from it.

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "ocr/cpu_cores.h"
#include "ocr/image_loader.h"
#include "ocr/ppocr_engine.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "ocr/text_recognizer.h"
#include "photo_variant.h"
#include "text_accuracy.h"

namespace {

using namespace tessavel;
using Clock = std::chrono::steady_clock;

constexpr int REPEATS = 3;

double _ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double _median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void _pin_to_cores(int cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct ChildResult {
    std::vector<double> numbers;
    std::string text;
    double peak_mb = 0;
    bool ok = false;
};

// Runs `work` in a child process pinned to `cores` cores; the child writes numbers on the first
// line of its output file and free text after it.
ChildResult _in_child(int cores, const std::function<void(std::ostream&)>& work) {
    char out_name[] = "/tmp/tessavel-bench.XXXXXX";
    const int fd = mkstemp(out_name);
    close(fd);
    const pid_t pid = fork();
    if (pid == 0) {
        _pin_to_cores(cores);
        std::ofstream out(out_name);
        try {
            work(out);
        } catch (const std::exception& e) {
            out << "error " << e.what() << '\n';
            out.close();
            _exit(1);
        }
        out.close();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildResult result;
    result.peak_mb = usage.ru_maxrss / 1024.0;
    std::ifstream in(out_name);
    std::string first;
    std::getline(in, first);
    std::istringstream numbers(first);
    for (double v; numbers >> v;) result.numbers.push_back(v);
    std::stringstream rest;
    rest << in.rdbuf();
    result.text = rest.str();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.ok) std::fprintf(stderr, "child failed: %s\n", first.c_str());
    std::remove(out_name);
    return result;
}

ocr::EngineOptions _options(int threads, int side, bool classifier) {
    ocr::EngineOptions options;
    options.threads = threads;
    if (side > 0) options.det_side_limit = side;
    options.use_angle_classifier = classifier;
    return options;
}

// Engine end to end: load, then REPEATS recognitions (median).
ChildResult _engine_run(const std::string& image, const ocr::EngineOptions& options) {
    return _in_child(options.threads, [&](std::ostream& out) {
        const auto load_start = Clock::now();
        auto engine = ocr::create_engine(options);
        const double load = _ms(load_start);
        std::vector<double> totals;
        std::string text;
        for (int i = 0; i < REPEATS; ++i) {
            const auto start = Clock::now();
            const auto detections = engine->recognize(path_from_utf8(image));
            totals.push_back(_ms(start));
            text.clear();
            for (const auto& d : *detections) text += d.text + "\n";
        }
        out << load << ' ' << totals.front() << ' ' << _median(totals) << '\n' << text;
    });
}

// Stage times on the page as decoded (no orientation work): detection, then crops and recognition.
ChildResult _stage_run(const std::string& image, const ocr::EngineOptions& options) {
    return _in_child(options.threads, [&](std::ostream& out) {
        ocr::OrtRuntime runtime(options.runtime_library, options.threads);
        ocr::TextDetector detector(runtime, options.model_dir / "ch_PP-OCRv4_det_infer.onnx", options.det_side_limit);
        ocr::TextRecognizer recognizer(runtime, options.model_dir / "ch_PP-OCRv4_rec_infer.onnx",
                                       ocr::CtcDecoder::load(options.model_dir / "ppocr_keys_v1.txt"),
                                       {options.rec_height, options.rec_min_width, options.rec_max_width, options.rec_batch});
        const auto bytes = ocr::read_file_bytes(path_from_utf8(image));
        const auto decode_start = Clock::now();
        const cv::Mat page = ocr::decode_image(bytes, image, options.max_pixels);
        const double decode = _ms(decode_start);
        std::vector<double> det, rec;
        std::size_t boxes = 0;
        for (int i = 0; i < REPEATS; ++i) {
            auto start = Clock::now();
            const auto found = detector.detect(page);
            det.push_back(_ms(start));
            start = Clock::now();
            std::vector<cv::Mat> crops;
            for (const auto& b : found) crops.push_back(ocr::crop_quad(page, b.quad));
            recognizer.recognize(crops);
            rec.push_back(_ms(start));
            boxes = found.size();
        }
        out << decode << ' ' << _median(det) << ' ' << _median(rec) << ' ' << boxes << '\n';
    });
}

ChildResult _tesseract_run(const std::string& image, int threads) {
    return _in_child(threads, [&](std::ostream& out) {
        const std::string command = "OMP_THREAD_LIMIT=" + std::to_string(threads) + " tesseract '" + image +
                                    "' stdout -l chi_sim 2>/dev/null";
        const auto start = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) throw std::runtime_error("cannot run tesseract");
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        if (pclose(pipe) != 0) throw std::runtime_error("tesseract failed");
        out << _ms(start) << '\n' << text;
    });
}

std::vector<std::string> _read_lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void _measure(const std::string& label, const std::string& image, const std::vector<std::string>& known, int side,
              bool classifier) {
    const cv::Mat probe = cv::imread(image);
    std::printf("\n%s: %s (%dx%d)\n", label.c_str(), image.c_str(), probe.cols, probe.rows);
    std::printf("  %-10s %7s %7s %7s %7s %7s %7s %7s %7s %6s %6s\n", "engine", "threads", "load", "decode", "detect",
                "recog", "first", "total", "peakMB", "chars", "keys");
    for (int threads : {1, 2}) {
        const auto options = _options(threads, side, classifier);
        const ChildResult run = _engine_run(image, options);
        const ChildResult stages = _stage_run(image, options);
        if (!run.ok || !stages.ok || run.numbers.size() < 3 || stages.numbers.size() < 3) continue;
        const auto acc = bench::measure_accuracy(known, run.text);
        std::printf("  %-10s %7d %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %5.1f%% %5.1f%%\n", "pp-ocrv4", threads,
                    run.numbers[0], stages.numbers[0], stages.numbers[1], stages.numbers[2], run.numbers[1],
                    run.numbers[2], run.peak_mb, 100 * acc.characters, 100 * acc.key_strings);
    }
    for (int threads : {1, 2}) {
        const ChildResult run = _tesseract_run(image, threads);
        if (!run.ok || run.numbers.empty()) continue;
        const auto acc = bench::measure_accuracy(known, run.text);
        std::printf("  %-10s %7d %7s %7s %7s %7s %7s %7.0f %7s %5.1f%% %5.1f%%\n", "tesseract", threads, "-", "-", "-",
                    "-", "-", run.numbers[0], "-", 100 * acc.characters, 100 * acc.key_strings);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int side = 0;
    bool classifier = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc) {
            side = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--classifier") == 0) {
            classifier = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.empty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: tessavel-ocr-bench [--side N] [--classifier] PAGE.jpg KNOWN.txt ...\n");
        return 2;
    }
    std::printf("physical cores: %d; times in ms (median of %d; 'first' is the first call)\n",
                ocr::physical_core_count(), REPEATS);
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::vector<std::string> known = _read_lines(args[i + 1]);
        _measure("A4 render", args[i], known, side, classifier);
        const std::string photo = "/tmp/tessavel-bench-photo.jpg";
        cv::imwrite(photo, tessavel::ocr::testing::make_photo_variant(cv::imread(args[i])), {cv::IMWRITE_JPEG_QUALITY, 88});
        _measure("photo 4000x3000", photo, known, side, classifier);
        std::remove(photo.c_str());
    }
    return 0;
}
