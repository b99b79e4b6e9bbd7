// tessavel-ocr-bench: the engine beside `tesseract -l chi_sim` on the repository's sample pages.
// For a 200-dpi invoice render and a 4000×3000 photo made from it: model load, detection,
// recognition and total time, peak memory and page faults a page with 1 and 2 threads, each run
// in its own process pinned to as many cores. For every sample page: character accuracy and whole strings found,
// against the page's known texts.
//
//   tessavel-ocr-bench [--side N] [--min-width N] [--classifier] [--first-core N] [--quick]

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "ocr/cpu_cores.h"
#include "prepare/prepare.h"
#include "ocr/image_loader.h"
#include "ocr/model_files.h"
#include "ocr/page_image.h"
#include "ocr/page_transform.h"
#include "ocr/ppocr_engine.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "ocr/text_recognizer.h"
#include "photo_variant.h"
#include "sample_pages.h"
#include "text_accuracy.h"
#include "tests/support/unique_temp.h"

namespace {

using namespace tessavel;
using Clock = std::chrono::steady_clock;

// Must stay at least 2: _engine_run drops the first page's fault count, and _median needs a value
// to return. With 3, the times have a true middle one, while the two fault counts left give the
// larger.
constexpr int REPEATS = 3;

double _ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy to sort, so the caller's order stays as it was; _engine_run still reads the
// first run from totals.front(). The list must not be empty, and an even count gives the upper of
// the two middle values.
double _median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The first core the runs are pinned to (--first-core), to keep clear of other work on the machine.
int first_core = 0;

// Pid 0 means the calling thread, and threads or processes started later inherit the mask, so this
// has to run before the work creates an engine or a shell. With first_core 4 and 2 cores the run
// gets cores 4 and 5.
void _pin_to_cores(int cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c) CPU_SET(first_core + c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// What the parent gets back from one child. A child that threw leaves `numbers` empty, because its
// first line starts with "error"; callers therefore test the size of `numbers` before indexing.
struct ChildResult {
    std::vector<double> numbers;
    std::string text;
    double peak_mb = 0;
    bool ok = false;
};

// Runs `work` in a child process pinned to `cores` cores; the child writes numbers on the first
// line of its output file and free text after it.
ChildResult _in_child(int cores, const std::function<void(std::ostream&)>& work) {
    // A writable array, since mkstemp puts the real name in place of the X's. The name is made
    // before the fork so that both processes know it.
    char out_name[] = "/tmp/tessavel-bench.XXXXXX";
    const int fd = mkstemp(out_name);
    // Only the name is needed from here on: the child opens the file by it to write, the parent to
    // read.
    close(fd);
    const pid_t pid = fork();
    if (pid == 0) {
        _pin_to_cores(cores);
        std::ofstream out(out_name);
        try {
            work(out);
        } catch (const std::exception& e) {
            out << "error " << e.what() << '\n';
            // Closed by hand here and below because _exit runs no destructors, and buffered output
            // would be lost. _exit rather than exit keeps the child from flushing its copy of the
            // parent's pending stdout, which would print those lines twice.
            out.close();
            _exit(1);
        }
        out.close();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage(RUSAGE_CHILDREN) would mix in the
    // earlier runs. It also covers processes the child itself waited for, so the tesseract run's
    // peak is that of its largest process, not a sum.
    wait4(pid, &status, 0, &usage);
    ChildResult result;
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200 MB.
    result.peak_mb = usage.ru_maxrss / 1024.0;
    std::ifstream in(out_name);
    std::string first;
    std::getline(in, first);
    std::istringstream numbers(first);
    // Stops at the first word that is no number, so an error line yields none.
    for (double v; numbers >> v;) result.numbers.push_back(v);
    std::stringstream rest;
    // getline has already taken the first line; what remains is the recognised text, or nothing
    // for a stage run.
    rest << in.rdbuf();
    result.text = rest.str();
    // A child ended by a signal has no exit code to trust, so it must have exited by itself and
    // with 0.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.ok) std::fprintf(stderr, "child failed: %s\n", first.c_str());
    std::remove(out_name);
    return result;
}

// Page faults served without disk access, counted since the process began. The counter only grows,
// so a caller takes the difference of two calls.
long _minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Engine end to end: load, then REPEATS recognitions (median), and the minor page faults of a
// page after the first (median): memory the process maps afresh for every page.
ChildResult _engine_run(const std::string& image, const ocr::EngineOptions& options) {
    // Capturing by reference holds because _in_child waits for the child before it returns; the
    // child works on its forked copy of these variables.
    return _in_child(options.threads, [&](std::ostream& out) {
        const auto load_start = Clock::now();
        auto engine = ocr::create_engine(options);
        const double load = _ms(load_start);
        std::vector<double> totals;
        std::vector<double> faults;
        std::string text;
        for (int i = 0; i < REPEATS; ++i) {
            const long faults_before = _minor_faults();
            const auto start = Clock::now();
            // The image is loaded inside the timed span, so a total is the whole way from file to
            // text, not the engine's part alone.
            const auto detections = engine->read(ocr::read_page_image(path_from_utf8(image))).detections;
            totals.push_back(_ms(start));
            if (i > 0) faults.push_back(static_cast<double>(_minor_faults() - faults_before));
            // Each repeat starts the text afresh, so accuracy is measured on the last reading and
            // not on three joined together.
            text.clear();
            for (const auto& d : *detections) text += d.text + "\n";
        }
        // The order is a contract with the readers: _time_stages takes load, first total, median
        // total and median faults as numbers 0 to 3, and _compare takes number 2. The text must
        // start after the line break.
        out << load << ' ' << totals.front() << ' ' << _median(totals) << ' ' << _median(faults) << '\n' << text;
    });
}

// Stage times on the page as decoded (no orientation work): detection, then crops and recognition.
ChildResult _stage_run(const std::string& image, const ocr::EngineOptions& options, const ocr::NetworkFiles& networks) {
    return _in_child(options.threads, [&](std::ostream& out) {
        ocr::OrtRuntime runtime(options.runtime_library, options.threads);
        ocr::TextDetector detector(runtime, options.model_dir / networks.detector);
        ocr::TextRecognizer recognizer(runtime, options.model_dir / networks.recognizer,
                                       ocr::CtcDecoder::load(options.model_dir / ocr::KEY_FILE),
                                       {options.rec_height, options.rec_min_width, options.rec_max_width, options.rec_batch,
                                        options.threads});
        // Read before the clock starts, so the decode time holds no disk access.
        const auto bytes = ocr::read_file_bytes(path_from_utf8(image));
        const auto decode_start = Clock::now();
        const cv::Mat page = ocr::decode_image(bytes, image, options.max_pixels);
        const double decode = _ms(decode_start);
        std::vector<double> det, rec;
        std::size_t boxes = 0;
        for (int i = 0; i < REPEATS; ++i) {
            auto start = Clock::now();
            // Finding the content area counts as detection time. page(content) is a view into the
            // page's pixels, not a copy.
            const cv::Rect content = ocr::content_bounds(page);
            auto found = detector.detect(page(content), options.det_side_limit);
            // The quads are relative to the content area, but the crops below are cut from the
            // whole page, so each corner is moved back. With content starting at (100, 50), a
            // corner at (20, 10) becomes (120, 60).
            for (auto& b : found) {
                for (auto& p : b.quad) p += cv::Point2f(static_cast<float>(content.x), static_cast<float>(content.y));
            }
            det.push_back(_ms(start));
            start = Clock::now();
            // Cutting the crops is counted with recognition, since the clock was restarted just
            // before.
            std::vector<cv::Mat> crops;
            for (const auto& b : found) crops.push_back(ocr::crop_quad(page, b.quad));
            recognizer.recognize(crops);
            rec.push_back(_ms(start));
            boxes = found.size();
        }
        // Decode was timed once, the two stages are medians, and the box count is from the last
        // repeat. _time_stages expects all four.
        out << decode << ' ' << _median(det) << ' ' << _median(rec) << ' ' << boxes << '\n';
    });
}

// The shell's `command -v` exits with 0 only when it finds the program; its output is discarded.
bool _tesseract_installed() {
    return std::system("command -v tesseract >/dev/null 2>&1") == 0;
}

ChildResult _tesseract_run(const std::string& image, int threads) {
    return _in_child(threads, [&](std::ostream& out) {
        // The thread limit is set for this one command. The quotes keep a path with spaces in one
        // piece, and stderr is dropped so that only recognised text reaches the pipe.
        const std::string command = "OMP_THREAD_LIMIT=" + std::to_string(threads) + " tesseract '" + image +
                                    "' stdout -l chi_sim 2>/dev/null";
        const auto start = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) throw std::runtime_error("cannot run tesseract");
        std::string text;
        char buffer[4096];
        // Reads to the end of the output before pclose, so the program is not left blocked on a
        // full pipe. Appending by count keeps characters split between two chunks whole.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        // The throw is caught in _in_child, which turns it into an error line and exit code 1;
        // _compare then prints no row for this page.
        if (pclose(pipe) != 0) throw std::runtime_error("tesseract failed");
        // The time spans the whole command, its start-up included, whereas the figure _compare
        // shows for our engine is a median without model load.
        out << _ms(start) << '\n' << text;
    });
}

struct Options {
    // 0 here and in min_width means not given: _engine_options then leaves the engine's own
    // default.
    int side = 0;
    int min_width = 0;
    bool classifier = false;
    bool quick = false;
    bool tesseract = false;  ///< installed and not skipped by --quick
};

ocr::EngineOptions _engine_options(int threads, const Options& o) {
    ocr::EngineOptions options;
    options.threads = threads;
    if (o.side > 0) options.det_side_limit = o.side;
    if (o.min_width > 0) options.rec_min_width = o.min_width;
    options.use_angle_classifier = o.classifier;
    return options;
}

// `characters` and `key_strings` are shares from 0 to 1, shown as percent; the star and comma
// figures are plain counts, found out of printed. The mean rows pass 0 for time and memory.
void _print_accuracy(const char* engine, int threads, double ms, double peak, const ocr::testing::Accuracy& a) {
    std::printf("  %-10s %2d thr %7.0f ms %6.0f MB  chars %5.1f%%  strings %5.1f%%  \"*\" %d/%d  \",\" %d/%d\n", engine,
                threads, ms, peak, 100 * a.characters, 100 * a.key_strings, a.star_found, a.star_strings, a.comma_found,
                a.comma_strings);
}

void _time_stages(const std::string& label, const std::string& image, const Options& o) {
    // Loaded only to print the page's size; the children read the file themselves.
    const cv::Mat probe = cv::imread(image);
    std::printf("\n%s (%dx%d): times in ms, median of %d\n", label.c_str(), probe.cols, probe.rows, REPEATS);
    std::printf("  threads  fused   load  decode  detect   recog   first   total  peakMB  boxes  faults\n");
    // The engine loads the fused networks; the stages are timed with the shipped ones too.
    for (int threads : {1, 2}) {
        const auto options = _engine_options(threads, o);
        // One whole-engine run per thread count, shared by the two stage rows below.
        const ChildResult run = _engine_run(image, options);
        for (bool fused : {true, false}) {
            const ChildResult stages = _stage_run(image, options, fused ? ocr::FUSED_NETWORKS : ocr::SHIPPED_NETWORKS);
            // Fewer than four numbers means the child failed and has already reported it, so the
            // row is left out.
            if (stages.numbers.size() < 4) continue;
            // The whole-engine figures belong to the fused networks. In the "no" row, or after a
            // failed engine run, their columns show 0, which means not measured.
            const bool whole = fused && run.numbers.size() >= 4;
            std::printf("  %7d %6s %6.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %6.0f %7.0f\n", threads,
                        fused ? "yes" : "no", whole ? run.numbers[0] : 0.0, stages.numbers[0], stages.numbers[1],
                        stages.numbers[2], whole ? run.numbers[1] : 0.0, whole ? run.numbers[2] : 0.0,
                        whole ? run.peak_mb : 0.0, stages.numbers[3], whole ? run.numbers[3] : 0.0);
        }
    }
}

// Shares are averaged, counts are added. Pages with 0.9 and 0.7 of their characters give 0.8;
// stars found 3 of 4 and 1 of 2 give 4 of 6. An empty list gives zeros, as the division happens
// only inside the loop.
ocr::testing::Accuracy _sum(const std::vector<ocr::testing::Accuracy>& all) {
    ocr::testing::Accuracy s;
    for (const auto& a : all) {
        s.characters += a.characters / static_cast<double>(all.size());
        s.key_strings += a.key_strings / static_cast<double>(all.size());
        s.star_strings += a.star_strings;
        s.star_found += a.star_found;
        s.comma_strings += a.comma_strings;
        s.comma_found += a.comma_found;
    }
    return s;
}

// Adds to `ours` and `theirs` only when the run gave numbers, so a failed page does not pull a
// mean down, and the two lists can differ in length.
void _compare(const std::string& label, const std::string& image, const std::vector<std::string>& known,
              const Options& o, std::vector<ocr::testing::Accuracy>& ours, std::vector<ocr::testing::Accuracy>& theirs) {
    std::printf("\n%s\n", label.c_str());
    const ChildResult run = _engine_run(image, _engine_options(2, o));
    if (run.numbers.size() >= 3) {
        ours.push_back(ocr::testing::measure_accuracy(known, run.text));
        _print_accuracy("pp-ocrv4", 2, run.numbers[2], run.peak_mb, ours.back());
    }
    if (!o.tesseract) return;
    const ChildResult tess = _tesseract_run(image, 2);
    if (!tess.numbers.empty()) {
        theirs.push_back(ocr::testing::measure_accuracy(known, tess.text));
        _print_accuracy("tesseract", 2, tess.numbers[0], tess.peak_mb, theirs.back());
    }
}

// The OFD sample is rendered as a run renders it: prepared in a folder of its own, its page a
// 200-dpi JPG in the work folder (the engine reads its pixels, not its text layer).
void _render_ofd_pages(std::vector<ocr::testing::SamplePage>& pages, const std::filesystem::path& work) {
    const std::filesystem::path samples = path_from_utf8(TESSAVEL_SAMPLES_DIR);
    for (ocr::testing::SamplePage& page : pages) {
        if (page.image.extension() != ".ofd") continue;
        const std::filesystem::path folder = work / "ofd";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(samples / "ofd" / page.image.filename(), folder / page.image.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        const prepare::PrepareResult prepared = prepare::prepare(folder);
        // From here the page points at the rendered picture instead of the .ofd file; the page's
        // name doubles as the picture's file name.
        page.image = prepared.work_dir / path_from_utf8(page.name);
        if (!std::filesystem::exists(page.image)) {
            std::fprintf(stderr, "OFD page not rendered: %s\n", page.name.c_str());
            // Without texts the page is passed over by the accuracy loop in main.
            page.texts.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch and ends in the usage
        // message.
        if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc) {
            o.side = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--min-width") == 0 && i + 1 < argc) {
            o.min_width = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--classifier") == 0) {
            o.classifier = true;
        } else if (std::strcmp(argv[i], "--first-core") == 0 && i + 1 < argc) {
            first_core = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quick") == 0) {
            o.quick = true;
        } else {
            std::fprintf(stderr, "usage: tessavel-ocr-bench [--side N] [--min-width N] [--classifier] [--first-core N] [--quick]\n");
            return 2;
        }
    }
    const auto work = tessavel::testing::unique_temp_path("tessavel-ocr-bench");
    auto pages = ocr::testing::load_sample_pages(path_from_utf8(TESSAVEL_SAMPLES_DIR), work);
    // Has to come before the pages are read, as it replaces the .ofd paths with pictures.
    _render_ofd_pages(pages, work);
    std::printf("physical cores: %d; det side limit %d\n", ocr::physical_core_count(),
                _engine_options(1, o).det_side_limit);
    o.tesseract = !o.quick && _tesseract_installed();
    if (!o.quick && !o.tesseract) std::printf("tesseract is not installed: the comparison with it is skipped\n");

    // Both point into `pages`, which must not grow or shrink from here on. Either may stay null,
    // and the steps that need it are then skipped.
    const ocr::testing::SamplePage* render = nullptr;
    const ocr::testing::SamplePage* scan = nullptr;
    for (const auto& p : pages) {
        if (!p.pdf.empty() && !render) render = &p;
        if (p.pdf.empty() && !scan && p.name.find("旧版") != std::string::npos) scan = &p;
    }
    // The dense pages as they come: the e-invoice page rendered at 200 dpi and the older VAT
    // form scanned at 200 dpi, every line of the sheet printed.
    if (!o.quick) {
        if (render) _time_stages("200-dpi e-invoice page " + render->name, path_to_utf8(render->image), o);
        if (scan) _time_stages("200-dpi older VAT form " + scan->name, path_to_utf8(scan->image), o);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> extra;
    if (render) {
        // The e-invoice as printed on A4 (210 × 297 mm at 200 dpi), and photos of that sheet.
        const cv::Mat a4 = ocr::testing::on_a4_sheet(cv::imread(path_to_utf8(render->image)));
        const std::string a4_file = path_to_utf8(work / "a4_200dpi.jpg");
        cv::imwrite(a4_file, a4, {cv::IMWRITE_JPEG_QUALITY, 90});
        const std::string photo = path_to_utf8(work / "photo_4000x3000.jpg");
        cv::imwrite(photo, ocr::testing::make_photo_variant(a4), {cv::IMWRITE_JPEG_QUALITY, 88});
        const std::string turned = path_to_utf8(work / "photo_4000x3000_turned.jpg");
        ocr::testing::PhotoParams params;
        params.tilt_degrees = -1.5;
        params.quarter_turns = 1;
        cv::imwrite(turned, ocr::testing::make_photo_variant(a4, params), {cv::IMWRITE_JPEG_QUALITY, 88});
        // A poor photo: more tilt, blur and noise, strong compression.
        const std::string poor = path_to_utf8(work / "photo_4000x3000_poor.jpg");
        ocr::testing::PhotoParams poor_params;
        poor_params.tilt_degrees = 4.5;
        poor_params.blur_sigma = 2.2;
        poor_params.noise_sigma = 12;
        cv::imwrite(poor, ocr::testing::make_photo_variant(a4, poor_params), {cv::IMWRITE_JPEG_QUALITY, 65});
        if (!o.quick) {
            _time_stages("200-dpi A4 render of " + render->name, a4_file, o);
            _time_stages("4000x3000 photo of that sheet", photo, o);
        }
        // The sheet and its photos carry the same print, so the render's texts are the truth for
        // all four. They are compared even with --quick, which skips only the stage timings and
        // tesseract.
        extra = {{a4_file, render->texts}, {photo, render->texts}, {turned, render->texts}, {poor, render->texts}};
    }

    std::vector<ocr::testing::Accuracy> ours, theirs;
    for (const auto& p : pages) {
        if (!p.texts.empty()) _compare(p.name, path_to_utf8(p.image), p.texts, o, ours, theirs);
    }
    for (const auto& [file, texts] : extra) _compare(file, file, texts, o, ours, theirs);
    // Counts the pages our engine gave a result for, the sheet and its photos included.
    std::printf("\nmean over %zu pages\n", ours.size());
    _print_accuracy("pp-ocrv4", 2, 0, 0, _sum(ours));
    if (!theirs.empty()) _print_accuracy("tesseract", 2, 0, 0, _sum(theirs));
    return 0;
}
