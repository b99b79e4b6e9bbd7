// Field by field, how well the product reads the sample invoices and receipts as clean 200-dpi
// renders and as photos of them (100–300 dpi, turned, seen from the side, blurred, noisy, low
// JPEG quality): pages recognised, each header field, the total, and the items; then, for the
// fields a page prints or not (type, codes, tax numbers, the totals row, each item's model,
// unit, unit price, rate and tax), how often they are printed, found and right, and found
// where the page prints none (a model compared without whitespace, which a recogniser drops);
// and the findings the checks give on the records, each one a misreading caught or a false alarm,
// since every sample page agrees with itself.
//
//   bench_photos [--shots N] [--seed S] [--threads N] [--cache DIR] [--rules-only] [--show] [--set DIR]
//                [--text-height N]
//
// --set reads the pages of DIR and its expected.json (as `sample_generator --travel` writes
// them) instead of the samples.
//
// The engine's boxes of every page are kept in DIR (default /tmp/tessavel-photo-cache), so
// --rules-only measures a change of the rules alone again in a second. --show prints every
// field that came out wrong. --text-height reads with the engine's det_text_height at N (0: every
// page at the detection limit).

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "run/engine_factory.h"
#include "field_scores.h"
#include "sample_photos.h"

namespace {

using namespace tessavel;
using namespace tessavel::bench;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr double CLEAN_DPI = 200;
// PDF pages are rendered at this resolution before they become photos; sources that are images
// already go in at 200 instead.
constexpr double PHOTO_SOURCE_DPI = 300;

struct Options {
    int shots = 8;
    unsigned seed = 14;
    int threads = 4;
    std::filesystem::path cache = "/tmp/tessavel-photo-cache";
    bool rules_only = false;
    bool show = false;
    int text_height = -1;  ///< the engine's det_text_height; below 0 its default
    std::filesystem::path set;  ///< empty: the samples
};

std::string _kind(const std::string& name) {
    if (name.find("客票") != std::string::npos || name.find("行程单") != std::string::npos) return "travel";
    if (name.find("电子发票") != std::string::npos) return "e-invoice";
    if (name.find("增值税") != std::string::npos) return "paper VAT";
    return "receipt";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--shots") o.shots = std::stoi(next());
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::stoul(next()));
        else if (a == "--threads") o.threads = std::stoi(next());
        else if (a == "--cache") o.cache = next();
        else if (a == "--rules-only") o.rules_only = true;
        else if (a == "--show") o.show = true;
        else if (a == "--set") o.set = path_from_utf8(next());
        else if (a == "--text-height") o.text_height = std::stoi(next());
        else {
            std::fprintf(stderr, "usage: bench_photos [--shots N] [--seed S] [--threads N] [--cache DIR] [--rules-only] [--show] [--set DIR] [--text-height N]\n");
            return 2;
        }
    }
    const std::filesystem::path samples = path_from_utf8(TESSAVEL_SAMPLES_DIR);
    const std::filesystem::path files = o.set.empty() ? samples / "invoices" : o.set;
    std::ifstream in((o.set.empty() ? samples : o.set) / "expected.json");
    const json expected = json::parse(in);
    std::filesystem::create_directories(o.cache);
    const std::filesystem::path renders = o.cache / "renders";

    std::unique_ptr<ocr::OcrEngine> engine;
    if (!o.rules_only) {
        ocr::EngineOptions options = run::engine_options();
        options.threads = o.threads;
        if (o.text_height >= 0) options.det_text_height = o.text_height;
        engine = ocr::create_engine(options);
    }
    const std::vector<ocr::testing::PhotoShot> shots = ocr::testing::photo_shots(o.shots, o.seed);
    std::map<std::string, Tallies> tallies;  // "clean"/"photos" × kind
    FindingCounts findings;  // "clean"/"photos"
    double ocr_ms = 0;
    int ocr_pages = 0;

    for (const auto& [name, page] : expected.at("pages").items()) {
        if (page.contains("expected_reason") || name.find("拍照") != std::string::npos) continue;
        // The OFD twin prints the PDF's page, which is read here already (bench_ofd reads the OFD).
        if (path_from_utf8(page.at("source").get<std::string>()).extension() == ".ofd") continue;
        const auto source = files / path_from_utf8(page.at("source").get<std::string>());
        const int number = page.value("page", 1);
        const std::string kind = _kind(name);
        const bool pdf = source.extension() == ".pdf";
        struct Take {
            std::string set, label;
            std::function<std::vector<unsigned char>()> bytes;
        };
        std::vector<Take> takes;
        takes.push_back({"clean", "clean", [&] {
                             std::vector<unsigned char> png;
                             cv::imencode(".png", ocr::testing::clean_page(source, number, CLEAN_DPI, renders), png);
                             return png;
                         }});
        for (const auto& shot : shots) {
            takes.push_back({"photos", shot.label(), [&, shot] {
                                 const double dpi = pdf ? PHOTO_SOURCE_DPI : 200;
                                 return ocr::testing::make_sample_photo(ocr::testing::clean_page(source, number, dpi, renders),
                                                                        dpi, shot);
                             }});
        }
        for (const Take& take : takes) {
            const std::string stem = path_to_utf8(path_from_utf8(name).stem()) + "_" + take.label;
            const std::filesystem::path stored = o.cache / path_from_utf8(stem + ".json");
            StoredReading reading;
            if (o.rules_only) {
                auto kept = stored_reading(stored);
                if (!kept) continue;
                reading = std::move(*kept);
            } else {
                const std::filesystem::path image = o.cache / path_from_utf8(stem + (take.set == "clean" ? ".png" : ".jpg"));
                const std::vector<unsigned char> bytes = take.bytes();
                std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
                const auto start = Clock::now();
                reading.detections =
                    engine->read(ocr::read_page_image(image)).detections.value_or(std::vector<ocr::Detection>{});
                ocr_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ++ocr_pages;
                store_reading(stored, reading);
            }
            StoredEngine replay(std::move(reading));
            const parser::InvoiceRecord r = parser::parse_page(replay, {path_from_utf8(stem + ".jpg"), {}});
            score(r, page, tallies[take.set + " " + kind], o.show, stem);
            count_findings(r, findings, take.set, o.show, stem);
            score(r, page, tallies[take.set + " all"], false, stem);
            if (kind == "e-invoice" || kind == "paper VAT") score(r, page, tallies[take.set + " invoices"], false, stem);
        }
    }

    std::vector<std::string> sets = {"clean all", "photos all", "photos invoices", "photos e-invoice", "photos paper VAT",
                                     "photos receipt"};
    if (tallies.count("photos travel")) sets.push_back("photos travel");
    print_tables(tallies, sets);
    print_findings(findings, {"clean", "photos"});
    if (ocr_pages) std::printf("\nengine: %d pages, %.0f ms a page\n", ocr_pages, ocr_ms / ocr_pages);
    return 0;
}
