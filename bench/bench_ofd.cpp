// OFD against PDF: the same e-invoice as the repository's twin samples, a folder of copies of
// each, prepared and recognised in this one process, rounds alternating, with the median time
// per folder and the OFD's time as a share of the PDF's.
//
//   bench_ofd [copies] [rounds]      (default 20 copies, 5 rounds)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/input_files.h"
#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "textlayer/page_reader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Timing {
    double prepare = 0;
    double recognise = 0;
    int recognised = 0;
};

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Timing time_folder(const fs::path& sample, const std::string& ext, int copies, tessavel::textlayer::PageReader& engine) {
    tessavel::testing::TempFolder folder;
    for (int i = 1; i <= copies; ++i) {
        fs::copy_file(sample, folder.path() / tessavel::path_from_utf8("发票" + std::to_string(i) + ext));
    }
    Timing t;
    auto start = Clock::now();
    const auto prepared = tessavel::prepare::prepare(folder.path());
    t.prepare = since(start);
    if (!prepared.failed.empty()) {
        std::fprintf(stderr, "%s failed: %s\n", ext.c_str(), prepared.failed[0].reason.c_str());
        std::exit(1);
    }
    start = Clock::now();
    std::error_code ec;
    for (const std::string& name : tessavel::list_image_names(prepared.work_dir, ec)) {
        t.recognised += tessavel::parser::parse_image(engine, prepared.work_dir / tessavel::path_from_utf8(name)).ok;
    }
    t.recognise = since(start);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 20;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const fs::path samples = fs::path(TESSAVEL_SAMPLES_DIR);
    const fs::path pdf = samples / "invoices" / tessavel::path_from_utf8("电子发票_办公用品.pdf");
    const fs::path ofd = samples / "ofd" / tessavel::path_from_utf8("电子发票_办公用品_OFD版.ofd");
    // As a run reads pages: the text layer first, the engine only for pages without one.
    tessavel::textlayer::PageReader engine([] { return tessavel::ocr::create_engine(); });

    std::vector<double> prep[2], whole[2];
    int ok[2] = {0, 0};
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const int kind = (r % 2 == 0) ? k : 1 - k;  // alternate which goes first
            const Timing t = time_folder(kind == 0 ? pdf : ofd, kind == 0 ? ".pdf" : ".ofd", copies, engine);
            prep[kind].push_back(t.prepare);
            whole[kind].push_back(t.prepare + t.recognise);
            ok[kind] = t.recognised;
        }
    }
    std::printf("%d copies of one e-invoice, median of %d rounds\n", copies, rounds);
    std::printf("%-6s %14s %16s %22s %12s\n", "input", "prepare (s)", "per page (ms)", "prepare+recognise (s)", "recognised");
    const char* names[2] = {"PDF", "OFD"};
    for (int k = 0; k < 2; ++k) {
        std::printf("%-6s %14.3f %16.1f %22.3f %9d/%d\n", names[k], median(prep[k]), median(prep[k]) * 1000 / copies,
                    median(whole[k]), ok[k], copies);
    }
    std::printf("OFD / PDF: prepare %.1f %%, prepare+recognise %.1f %%\n", 100 * median(prep[1]) / median(prep[0]),
                100 * median(whole[1]) / median(whole[0]));
    return 0;
}
