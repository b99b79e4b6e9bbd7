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
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/folder_scan.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

// Compares one preparation of a PDF folder with two mutool runs over the same files, then times a
// repeat in which finished pages can be reused. main forks a helper first and only then builds
// documents; commands to be measured go to it through a pipe, are spawned there and come back as a
// Run. The program starts itself again with --prepare for its own measured child. The repeat runs
// in the main process and depends on that child having prepared the folder already.
extern char** environ;

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;

namespace {

using Clock = std::chrono::steady_clock;

// Crosses the pipe as raw bytes, so it must stay trivially copyable: no strings, vectors or
// pointers. The defaults stand for a command that gave no result.
struct Run {
    double seconds = 0;
    double peak_mb = 0;
    int exit_code = -1;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Wall time and peak resident memory of one child process.
Run spawn_and_wait(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which must not change until the spawn; the list
    // has to end with a null.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = -1;
    const auto start = Clock::now();
    // A bare name such as mutool is looked up in PATH. If the spawn fails, the Run keeps exit code
    // -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would report the largest
        // peak among all children waited for so far.
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        run.seconds = seconds_since(start);
        // Linux gives ru_maxrss in KiB, so 204800 becomes 200.0.
        run.peak_mb = usage.ru_maxrss / 1024.0;
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// A child inherits the peak memory of the process that starts it (Linux counts the mapping it
// replaces), so children are started by a helper forked while the benchmark was still small.
class Launcher {
public:
    Launcher() {
        int to[2], from[2];
        if (::pipe(to) != 0 || ::pipe(from) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(to[1]);
            ::close(from[0]);
            // Serves until the pipe reports end of file. That needs the helper's own copy of to[1]
            // closed first, or its read would wait forever.
            serve(to[0], from[1]);
            ::_exit(0);
        }
        ::close(to[0]);
        ::close(from[1]);
        to_ = to[1];
        from_ = from[0];
    }
    // Closing to_ ends the helper's loop, so it has to come before the wait; the other way round
    // both processes would block.
    ~Launcher() {
        ::close(to_);
        ::close(from_);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would close the same descriptors and wait for the same process twice.
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    Run run(const std::vector<std::string>& args) {
        std::string message;
        // Each argument keeps a closing NUL: "mutool" and "draw" make 7 + 5 = 12 bytes, sent after
        // a four-byte length.
        for (const std::string& a : args) message += a + '\0';
        const std::uint32_t size = static_cast<std::uint32_t>(message.size());
        Run run;
        // One request, one reply, in that order; a failure at any step yields a default Run, which
        // report marks as failed.
        if (!put(to_, &size, sizeof size) || !put(to_, message.data(), size) || !get(from_, &run, sizeof run)) return {};
        return run;
    }

private:
    static bool put(int fd, const void* data, std::size_t size) {
        return ::write(fd, data, size) == static_cast<ssize_t>(size);
    }
    // A pipe may hand over fewer bytes than asked, hence the loop. End of file also returns false,
    // which is how serve learns to stop.
    static bool get(int fd, void* data, std::size_t size) {
        auto* p = static_cast<char*>(data);
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::read(fd, p + done, size - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    static void serve(int in, int out) {
        for (std::uint32_t size = 0; get(in, &size, sizeof size);) {
            std::string message(size, '\0');
            if (!get(in, message.data(), size)) return;
            std::vector<std::string> args;
            // For the 12 bytes of "mutool" and "draw", NULs are found at 6 and 11, and the loop
            // stops at 12.
            for (std::size_t at = 0; at < message.size();) {
                const std::size_t end = message.find('\0', at);
                args.push_back(message.substr(at, end - at));
                at = end + 1;
            }
            const Run run = spawn_and_wait(args);
            if (!put(out, &run, sizeof run)) return;
        }
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// Set by main before the first bench; measure does not check it, and it stays null in --prepare
// mode.
Launcher* launcher = nullptr;

Run measure(const std::vector<std::string>& args) { return launcher->run(args); }

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

// Child mode: one preparation of `folder`, nothing else.
int prepare_once(const std::string& folder) {
    const pc::PrepareResult r = pc::prepare(tessavel::path_from_utf8(folder));
    return r.failed.empty() ? 0 : 1;
}

// What a second preparation cannot avoid: listing the folder and testing each page file.
double file_checks_seconds(const fs::path& folder, const fs::path& work) {
    const auto start = Clock::now();
    const pc::ScanResult found = pc::scan(folder);
    std::uintmax_t total = 0;
    for (const std::string& pdf : found.pdfs) {
        // Drops the four characters of ".pdf", so doc.pdf leads to doc_1.jpg, doc_2.jpg and so on.
        const std::string stem = pdf.substr(0, pdf.size() - 4);
        for (int n = 1;; ++n) {
            std::error_code ec;
            const auto size = fs::file_size(work / tessavel::path_from_utf8(stem + "_" + std::to_string(n) + ".jpg"), ec);
            // The first missing number ends this document, so 20 pages cost 21 lookups.
            if (ec) break;
            total += size;
        }
    }
    const double s = seconds_since(start);
    return total > 0 ? s : -1;
}

// second and checks come in seconds and print as milliseconds: 0.004 over 20 pages gives 4.00 ms
// and 0.200 ms/page.
void report(const char* kind, int pages, const Run& ours, const Run& png, const Run& pnm, double second, double checks) {
    std::printf("\n%s: %d pages\n", kind, pages);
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

Run mutool_draw(const fs::path& out_dir, const char* format, const std::vector<fs::path>& pdfs) {
    std::vector<std::string> args{"mutool", "draw", "-q", "-r", "200", "-o", (out_dir / ("p%d." + std::string(format))).string()};
    // All documents go into one call, so mutool's start-up is counted once.
    for (const fs::path& pdf : pdfs) args.push_back(pdf.string());
    return measure(args);
}

// `files` (name and bytes) make up the chosen folder; `pages` is their page total.
void bench(const char* kind, const std::vector<std::pair<std::string, std::string>>& files, int pages) {
    tt::TempFolder folder("bench");
    std::vector<fs::path> pdfs;
    for (const auto& [name, bytes] : files) {
        pdfs.push_back(folder.path() / tessavel::path_from_utf8(name));
        tt::write_bytes(pdfs.back(), bytes);
    }
    const fs::path work = folder.path() / tessavel::path_from_utf8(tessavel::WORK_DIR);
    const fs::path mutool_out = folder.path() / "_mutool";
    fs::create_directory(mutool_out);

    const Run ours = measure({self_path(), "--prepare", folder.path().string()});
    const Run png = mutool_draw(mutool_out, "png", pdfs);
    const Run pnm = mutool_draw(mutool_out, "pnm", pdfs);

    const auto start = Clock::now();
    const pc::PrepareResult again = pc::prepare(folder.path());
    const double second = seconds_since(start);
    // pages must be the true total of the files, or this note appears even when everything was
    // reused.
    if (again.reused != pages || again.rendered != 0) std::printf("  (second run did not reuse every page)\n");
    report(kind, pages, ours, png, pnm, second, file_checks_seconds(folder.path(), work));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--prepare") return prepare_once(argv[2]);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    // atoi turns text that is not a number into 0, which ends here too.
    if (count <= 0) return 2;
    Launcher small_launcher;
    launcher = &small_launcher;

    bench("A4 vector pages (text and ruled table)", {{"doc.pdf", tt::make_pdf_bytes(tt::a4_pages(count))}}, count);

    // A scanned invoice is one 200 dpi picture per page.
    std::vector<tt::TestPage> scanned = tt::a4_pages(count);
    // A4 at 200 dpi: 210 mm / 25.4 × 200 ≈ 1654 and 297 mm / 25.4 × 200 ≈ 2339.
    const std::string picture = tt::make_jpeg_bytes(1654, 2339);
    for (tt::TestPage& page : scanned) page.jpeg = picture;
    bench("A4 scanned pages (one 1654x2339 JPEG each)", {{"doc.pdf", tt::make_pdf_bytes(scanned)}}, count);

    // The shipped two-page invoice (embedded CJK fonts), copied until there are enough pages.
    const fs::path sample = fs::path(TESSAVEL_SAMPLES_DIR) / "invoices" / tessavel::path_from_utf8("电子发票_多页.pdf");
    if (fs::exists(sample)) {
        const std::string bytes = tt::read_bytes(sample);
        std::vector<std::pair<std::string, std::string>> copies;
        // Rounds up to whole two-page files: a count of 5 gives 3 copies and 6 pages, so the page
        // total comes from the copies.
        for (int i = 1; i <= (count + 1) / 2; ++i) copies.push_back({"invoice" + std::to_string(i) + ".pdf", bytes});
        bench("sample invoice pages (595x397 pt, CJK text)", copies, static_cast<int>(copies.size()) * 2);
    }
    return 0;
}
