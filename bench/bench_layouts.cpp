// Field by field, how well the product reads pages it was not drawn for: the varied layouts of
// samples/generator/layout_pages (e-invoices, older VAT forms, fee receipts; margins, columns,
// rows, faces, 1–8 lines, seals over the text), N of each kind from a split, each read as a clean
// 200-dpi render and as a damaged photo, and the e-invoice also from its PDF as a run prepares
// it (its text layer). Every page goes through the real reading path: the page reader (text
// layer first, else the engine) and the recognition rules. The QR channel has a table of its own:
// on the invoices' clean pages and photos, the code decoded and the record's number, date, code
// and amount right; on the receipts and on the repository's samples (as rendered and as
// photographed), which print no code that decodes, that none is read.
//
//   bench_layouts --split tuning|validation [--count N] [--first K] [--threads N] [--cache DIR]
//                 [--rules-only] [--show] [--text-height N]
//
// Tune on the tuning split; the validation split is only ever measured. The pages and the
// engine's boxes of each are kept in DIR (default /tmp/tessavel-layout-cache/SPLIT), so
// --rules-only measures a change of the rules alone again in seconds. --show prints every field
// that came out wrong. --text-height reads with the engine's det_text_height at N (0: every page
// at the detection limit).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "field_scores.h"
#include "ocr/ppocr_engine.h"
#include "ocr/qr_reader.h"
#include "parser/invoice_record.h"
#include "prepare/prepare.h"
#include "qr_scores.h"
#include "run/engine_factory.h"
#include "tests/ocr/sample_pages.h"
#include "tests/ocr/sample_photos.h"
#include "tests/support/program_run.h"
#include "textlayer/page_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace tessavel;
using namespace tessavel::bench;
using nlohmann::json;

struct Options {
    std::string split;
    int count = 20;
    int first = 0;
    int threads = 3;
    fs::path cache;
    bool rules_only = false;
    bool show = false;
    int text_height = -1;  ///< the engine's det_text_height; below 0 its default
};

const char* const KINDS[][2] = {{"e_invoice", "e-invoice"}, {"paper_vat", "paper VAT"}, {"receipt", "receipt"}};

// "e_invoice_900003_photo.jpg" → its kind's column name and how it was taken.
std::pair<std::string, std::string> _kind_and_take(const std::string& name, const std::string& source) {
    std::string kind;
    for (const auto& k : KINDS) {
        if (name.rfind(k[0], 0) == 0) kind = k[1];
    }
    if (fs::path(source).extension() == ".pdf") return {kind, "text layer"};
    return {kind, name.find("_photo") != std::string::npos ? "photo" : "clean"};
}

// Draws the split's pages into `pages` and prepares their PDFs as a run does, in `prepared`;
// returns the folder their page images are in.
fs::path _make_pages(const Options& o, const fs::path& pages, const fs::path& prepared) {
    const testing::ProgramOutcome drawn = testing::run_program(
        {LAYOUT_PAGES_EXE, "--split", o.split, "--out", path_to_utf8(pages), "--count", std::to_string(o.count),
         "--first", std::to_string(o.first)});
    if (drawn.exit_code != 0) throw std::runtime_error("layout_pages failed: " + drawn.err);
    fs::remove_all(prepared);
    fs::create_directories(prepared);
    for (const auto& entry : fs::directory_iterator(pages)) {
        if (entry.path().extension() == ".pdf") fs::copy_file(entry.path(), prepared / entry.path().filename());
    }
    const prepare::PrepareResult r = prepare::prepare(prepared);
    if (!r.failed.empty()) throw std::runtime_error("cannot prepare " + r.failed.front().name + ": " + r.failed.front().reason);
    return r.work_dir;
}

// The samples print no code that decodes (their QR codes are drawn to look like one): no code
// is read from any of their pages, clean or photographed.
void _samples_without_qr(const fs::path& renders, std::map<std::string, QrTally>& qr, bool show) {
    const fs::path samples = path_from_utf8(TESSAVEL_SAMPLES_DIR);
    const std::vector<ocr::testing::PhotoShot> shots = ocr::testing::photo_shots(3, 1);
    for (const ocr::testing::SamplePage& page : ocr::testing::load_sample_pages(samples, renders)) {
        // The OFD twins print their PDFs' pages, which are read here already.
        if (page.image.extension() == ".ofd") continue;
        const fs::path source = page.pdf.empty() ? page.image : page.pdf;
        const cv::Mat clean = ocr::testing::clean_page(source, page.page_number, 200, renders);
        score_no_qr(ocr::read_qr_codes(clean), qr["samples clean"], show, page.name);
        for (const auto& shot : shots) {
            const std::vector<unsigned char> jpeg = ocr::testing::make_sample_photo(clean, 200, shot);
            score_no_qr(ocr::read_qr_codes(cv::imdecode(jpeg, cv::IMREAD_COLOR)), qr["samples photo"], show,
                        page.name + " " + shot.label());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--split") o.split = next();
        else if (a == "--count") o.count = std::stoi(next());
        else if (a == "--first") o.first = std::stoi(next());
        else if (a == "--threads") o.threads = std::stoi(next());
        else if (a == "--cache") o.cache = path_from_utf8(next());
        else if (a == "--rules-only") o.rules_only = true;
        else if (a == "--show") o.show = true;
        else if (a == "--text-height") o.text_height = std::stoi(next());
        else o.split.clear(), i = argc;
    }
    if (o.split != "tuning" && o.split != "validation") {
        std::fprintf(stderr,
                     "usage: bench_layouts --split tuning|validation [--count N] [--first K] [--threads N] [--cache DIR] "
                     "[--rules-only] [--show] [--text-height N]\n");
        return 2;
    }
    if (o.cache.empty()) o.cache = fs::path("/tmp/tessavel-layout-cache") / o.split;
    const fs::path pages = o.cache / "pages", prepared = o.cache / "prepared", readings = o.cache / "readings";
    try {
        fs::path work_dir;
        if (!o.rules_only) work_dir = _make_pages(o, pages, prepared);
        fs::create_directories(readings);
        std::ifstream in(pages / "truth.json");
        if (!in) throw std::runtime_error("no pages in " + path_to_utf8(pages) + ": run once without --rules-only");
        const json truth = json::parse(in);

        ocr::EngineOptions options = run::engine_options();
        options.threads = o.threads;
        if (o.text_height >= 0) options.det_text_height = o.text_height;
        textlayer::PageReader reader([&] { return ocr::create_engine(options); });
        std::map<std::string, Tallies> tallies;  // "<take> <kind>" and "<take> all"
        FindingCounts findings;  // by take
        std::map<std::string, QrTally> qr;  // as the tallies
        int read_pages = 0;
        for (const auto& [name, page] : truth.at("pages").items()) {
            const std::string source = page.at("source").get<std::string>();
            const auto [kind, take] = _kind_and_take(name, source);
            const fs::path image = take == "text layer" ? work_dir / path_from_utf8(name)
                                                        : pages / path_from_utf8(name);
            const fs::path stored = readings / path_from_utf8(path_to_utf8(path_from_utf8(name).stem()) + ".json");
            StoredReading reading;
            if (o.rules_only) {
                auto kept = stored_reading(stored);
                if (!kept) continue;
                reading = std::move(*kept);
            } else {
                ocr::Reading r = reader.read(ocr::read_page_image(image));
                reading = {r.detections.value_or(std::vector<ocr::Detection>{}), r.source, r.codes};
                store_reading(stored, reading);
                ++read_pages;
            }
            if (take == "text layer" && reading.source != ocr::ReadSource::text_layer)
                std::printf("  %-44s read by the engine: its text layer was not used\n", name.c_str());
            const std::vector<std::string> codes = reading.codes;
            StoredEngine replay(std::move(reading));
            const parser::InvoiceRecord r = parser::parse_page(replay, {path_from_utf8(name), {}});
            score(r, page, tallies[take + " " + kind], o.show, name);
            score(r, page, tallies[take + " all"], false, name);
            count_findings(r, findings, take, o.show, name);
            if (take != "text layer") {  // a text layer's page is not decoded as a picture
                score_qr(r, codes, page, qr[take + " " + kind], o.show, name);
                score_qr(r, codes, page, qr[take + " all"], false, name);
            }
        }
        _samples_without_qr(o.cache / "renders", qr, o.show);
        std::printf("\n%s split, %d of each kind from page %d%s\n", o.split.c_str(), o.count, o.first,
                    o.rules_only ? " (stored readings)" : "");
        print_tables(tallies, {"clean all", "clean e-invoice", "clean paper VAT", "clean receipt", "photo all",
                               "photo e-invoice", "photo paper VAT", "photo receipt", "text layer e-invoice"});
        print_findings(findings, {"clean", "photo", "text layer"});
        print_qr_table(qr, {"clean e-invoice", "clean paper VAT", "clean receipt", "photo e-invoice", "photo paper VAT",
                            "photo receipt", "samples clean", "samples photo"});
        if (read_pages) std::printf("\nread %d pages\n", read_pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_layouts: %s\n", e.what());
        return 1;
    }
    return 0;
}
