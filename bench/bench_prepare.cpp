// Folder preparation speed and memory: pages per second and peak resident memory of one
// preparation, side by side with `mutool draw -r 200` on the same pages, and the cost of a
// second preparation in which every page is reused.
//
//   bench_prepare [pages]        (default 20 pages per document)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "pdf_convert/prepare.h"
#include "tests/pdf_convert/temp_folder.h"
#include "tests/pdf_convert/test_pdfs.h"

extern char** environ;

namespace fs = std::filesystem;
namespace pc = tessavel::pdf_convert;
namespace tt = tessavel::testing;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    double peak_mb = 0;
    int exit_code = -1;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Wall time and peak resident memory of one child process.
Run measure(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = -1;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = seconds_since(start);
    run.peak_mb = usage.ru_maxrss / 1024.0;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

// Child mode: one preparation of `folder`, nothing else.
int prepare_once(const std::string& folder) {
    const pc::PrepareResult r = pc::prepare(tessavel::path_from_utf8(folder));
    return r.failed.empty() ? 0 : 1;
}

// What a second preparation cannot avoid: listing the folder and testing each page file.
double file_checks_seconds(const fs::path& folder, const fs::path& work, int pages) {
    const auto start = Clock::now();
    const pc::ScanResult found = pc::scan(folder);
    std::uintmax_t total = 0;
    for (const std::string& pdf : found.pdfs) {
        const std::string stem = pdf.substr(0, pdf.size() - 4);
        for (int n = 1; n <= pages; ++n) {
            std::error_code ec;
            total += fs::file_size(work / tessavel::path_from_utf8(stem + "_" + std::to_string(n) + ".jpg"), ec);
        }
    }
    const double s = seconds_since(start);
    return total > 0 ? s : -1;
}

void report(const char* kind, int pages, const Run& ours, const Run& png, const Run& pnm, double second, double checks) {
    std::printf("\n%s: %d A4 pages\n", kind, pages);
    std::printf("  %-38s %8s %9s %9s\n", "", "seconds", "pages/s", "peak MB");
    const auto row = [pages](const char* name, const Run& r) {
        std::printf("  %-38s %8.3f %9.1f %9.1f%s\n", name, r.seconds, pages / r.seconds, r.peak_mb,
                    r.exit_code == 0 ? "" : "  (failed)");
    };
    row("prepare (render + JPEG q90, 200 dpi)", ours);
    row("mutool draw -r 200 -o p%d.png", png);
    row("mutool draw -r 200 -o p%d.pnm", pnm);
    std::printf("  second prepare, every page reused: %.2f ms (%.3f ms/page); file checks alone: %.2f ms\n",
                second * 1000, second * 1000 / pages, checks * 1000);
}

void bench(const char* kind, const std::vector<tt::TestPage>& pages) {
    tt::TempFolder folder("bench");
    const fs::path pdf = folder.path() / "doc.pdf";
    tt::write_pdf(pdf, pages);
    const fs::path work = folder.path() / tessavel::path_from_utf8(tessavel::WORK_DIR);
    const fs::path mutool_out = folder.path() / "_mutool";
    fs::create_directory(mutool_out);

    const Run ours = measure({self_path(), "--prepare", folder.path().string()});
    const Run png = measure({"mutool", "draw", "-q", "-r", "200", "-o", (mutool_out / "p%d.png").string(), pdf.string()});
    const Run pnm = measure({"mutool", "draw", "-q", "-r", "200", "-o", (mutool_out / "p%d.pnm").string(), pdf.string()});

    const auto start = Clock::now();
    const pc::PrepareResult again = pc::prepare(folder.path());
    const double second = seconds_since(start);
    if (again.reused != static_cast<int>(pages.size()) || again.rendered != 0) std::printf("  (second run did not reuse every page)\n");
    report(kind, static_cast<int>(pages.size()), ours, png, pnm, second,
           file_checks_seconds(folder.path(), work, static_cast<int>(pages.size())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--prepare") return prepare_once(argv[2]);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    if (count <= 0) return 2;

    bench("vector pages (text and ruled table)", tt::a4_pages(count));

    // A scanned invoice is one 200 dpi picture per page.
    std::vector<tt::TestPage> scanned = tt::a4_pages(count);
    const std::string picture = tt::make_jpeg_bytes(1654, 2339);
    for (tt::TestPage& page : scanned) page.jpeg = picture;
    bench("scanned pages (one 1654x2339 JPEG each)", scanned);
    return 0;
}
