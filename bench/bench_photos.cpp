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
//
// --set reads the pages of DIR and its expected.json (as `sample_generator --travel` writes
// them) instead of the samples.
//
// The engine's boxes of every page are kept in DIR (default /tmp/tessavel-photo-cache), so
// --rules-only measures a change of the rules alone again in a second. --show prints every
// field that came out wrong.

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

#include "checks/check_records.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "ocr/ppocr_engine.h"
#include "parser/invoice_record.h"
#include "sample_photos.h"
#include "stored_detections.h"

namespace {

using namespace tessavel;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr double CLEAN_DPI = 200;
constexpr double PHOTO_SOURCE_DPI = 300;

struct Options {
    int shots = 8;
    unsigned seed = 14;
    int threads = 4;
    std::filesystem::path cache = "/tmp/tessavel-photo-cache";
    bool rules_only = false;
    bool show = false;
    std::filesystem::path set;  ///< empty: the samples
};

// Answers with the boxes an earlier run of the real engine stored for the same file name.
class StoredEngine final : public ocr::OcrEngine {
public:
    explicit StoredEngine(std::vector<ocr::Detection> d) : detections_(std::move(d)) {}
    ocr::Reading read(const ocr::PageImage&) override { return {detections_, ocr::ReadSource::ocr, {}}; }

private:
    std::vector<ocr::Detection> detections_;
};

struct Tally {
    int right = 0, of = 0;
    int found = 0, spurious = 0;  // the printed-or-not fields: a value given, one given though none is printed
    void add(bool ok) { right += ok, ++of; }
    std::string show() const {
        char s[32];
        if (of == 0) return "     -";
        std::snprintf(s, sizeof s, "%5.1f%%", 100.0 * right / of);
        return s;
    }
};

const char* FIELDS[] = {"recognised", "invoice_no", "date", "buyer", "seller", "total",
                        "item count", "item amounts", "item names", "item qty", "whole lists",
                        "type", "code", "check_code", "buyer_tax_id", "seller_tax_id", "amount_sum", "tax_sum",
                        "item model", "item unit", "item price", "item rate", "item tax"};
constexpr int FIELD_COUNT = sizeof FIELDS / sizeof *FIELDS;
constexpr int FIRST_PRINTED_OR_NOT = 11;
using Tallies = std::array<Tally, FIELD_COUNT>;

std::string _text(const std::optional<double>& v) { return v ? std::to_string(*v) : std::string(); }

std::string _text(const json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    return std::to_string(v.get<double>());
}

// A field the page may print or not: counted where printed, and as spurious where a value is
// given for a page that prints none.
void _printed_or_not(Tally& t, const std::string& got, const std::string& want, bool show, const std::string& label,
                     const char* field) {
    if (want.empty()) {
        t.spurious += !got.empty();
        if (!got.empty() && show) std::printf("  %-44s %-12s got \"%s\" where none is printed\n", label.c_str(), field, got.c_str());
        return;
    }
    t.found += !got.empty();
    t.add(got == want);
    if (got != want && show) std::printf("  %-44s %-12s got \"%s\" want \"%s\"\n", label.c_str(), field, got.c_str(), want.c_str());
}

void _score(const parser::InvoiceRecord& r, const json& want, Tallies& t, bool show, const std::string& label) {
    auto check = [&](int field, bool ok, const std::string& got, const std::string& expected) {
        t[field].add(ok);
        if (!ok && show) std::printf("  %-44s %-12s got \"%s\" want \"%s\"\n", label.c_str(), FIELDS[field], got.c_str(), expected.c_str());
    };
    check(0, r.ok, r.reason, "");
    for (int f = 1; f <= 4; ++f) {
        const std::string& got = f == 1 ? r.invoice_no : f == 2 ? r.date : f == 3 ? r.buyer : r.seller;
        const std::string expected = want.at(FIELDS[f]).get<std::string>();
        check(f, got == expected, got, expected);
    }
    const double total = want.at("total").get<double>();
    check(5, r.total && *r.total == total, r.total ? std::to_string(*r.total) : "none", std::to_string(total));
    const json& items = want.at("items");
    check(6, r.items.size() == items.size(), std::to_string(r.items.size()), std::to_string(items.size()));
    bool whole = r.items.size() == items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool have = i < r.items.size();
        const double amount = items[i].at("amount").get<double>();
        const std::string name = items[i].at("name").get<std::string>();
        const std::string qty = items[i].at("qty").get<std::string>();
        const bool a = have && r.items[i].amount == amount;
        const bool n = have && r.items[i].name == name;
        const bool q = have && r.items[i].qty == qty;
        check(7, a, have ? std::to_string(r.items[i].amount) : "-", std::to_string(amount));
        check(8, n, have ? r.items[i].name : "-", name);
        check(9, q, have ? r.items[i].qty : "-", qty);
        whole = whole && a && n && q;
    }
    t[10].add(whole);

    const std::string header[] = {r.invoice_type, r.invoice_code, r.check_code, r.buyer_tax_id, r.seller_tax_id,
                                  _text(r.figures.sum_row_amount), _text(r.figures.sum_row_tax)};
    const char* keys[] = {"type", "code", "check_code", "buyer_tax_id", "seller_tax_id", "amount_sum", "tax_sum"};
    for (int k = 0; k < 7; ++k) {
        const int f = FIRST_PRINTED_OR_NOT + k;
        _printed_or_not(t[f], header[k], _text(want.at(keys[k])), show, label, FIELDS[f]);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const parser::LineItem* got = i < r.items.size() ? &r.items[i] : nullptr;
        // A recogniser drops the space inside a model ("A4 70g"); the model is compared without it.
        const std::string values[] = {got ? remove_whitespace(got->model) : "", got ? got->unit : "",
                                      got ? _text(got->unit_price) : "",
                                      got ? _text(got->rate) : "", got ? _text(got->tax) : ""};
        const char* item_keys[] = {"model", "unit", "unit_price", "rate", "tax"};
        for (int k = 0; k < 5; ++k) {
            const int f = FIRST_PRINTED_OR_NOT + 7 + k;
            const std::string want = _text(items[i].at(item_keys[k]));
            _printed_or_not(t[f], values[k], k == 0 ? remove_whitespace(want) : want, show,
                            label + " #" + std::to_string(i), FIELDS[f]);
        }
    }
}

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
        else {
            std::fprintf(stderr, "usage: bench_photos [--shots N] [--seed S] [--threads N] [--cache DIR] [--rules-only] [--show] [--set DIR]\n");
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
        ocr::EngineOptions options;
        options.threads = o.threads;
        engine = ocr::create_engine(options);
    }
    const std::vector<ocr::testing::PhotoShot> shots = ocr::testing::photo_shots(o.shots, o.seed);
    std::map<std::string, Tallies> tallies;  // "clean"/"photos" × kind
    std::map<std::string, std::map<std::string, int>> findings;  // "clean"/"photos" → check → count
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
            std::vector<ocr::Detection> detections;
            if (o.rules_only) {
                std::ifstream f(stored);
                if (!f) continue;
                detections = bench::detections_from_json(json::parse(f));
            } else {
                const std::filesystem::path image = o.cache / path_from_utf8(stem + (take.set == "clean" ? ".png" : ".jpg"));
                const std::vector<unsigned char> bytes = take.bytes();
                std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
                const auto start = Clock::now();
                detections =
                    engine->read(ocr::read_page_image(image)).detections.value_or(std::vector<ocr::Detection>{});
                ocr_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ++ocr_pages;
                std::ofstream(stored) << bench::detections_to_json(detections).dump();
            }
            StoredEngine replay(detections);
            const parser::InvoiceRecord r = parser::parse_page(replay, {path_from_utf8(stem + ".jpg"), {}});
            _score(r, page, tallies[take.set + " " + kind], o.show, stem);
            for (const checks::Finding& f : checks::check_records({r}, checks::today_local())) {
                ++findings[take.set][std::string(checks::check_title(f.check))];
                if (o.show) std::printf("  %-44s finding     %s：%s\n", stem.c_str(), std::string(checks::check_title(f.check)).c_str(), f.note.c_str());
            }
            _score(r, page, tallies[take.set + " all"], false, stem);
            if (kind == "e-invoice" || kind == "paper VAT") _score(r, page, tallies[take.set + " invoices"], false, stem);
        }
    }

    std::vector<const char*> sets = {"clean all", "photos all", "photos invoices", "photos e-invoice", "photos paper VAT",
                                     "photos receipt"};
    if (tallies.count("photos travel")) sets.push_back("photos travel");
    std::printf("\n%-14s", "");
    for (const char* set : sets) std::printf(" %17s", set);
    std::printf("\n");
    for (int f = 0; f < FIRST_PRINTED_OR_NOT; ++f) {
        std::printf("%-14s", FIELDS[f]);
        for (const char* set : sets) {
            const Tally& t = tallies[set][f];
            std::printf("  %s of %4d", t.show().c_str(), t.of);
        }
        std::printf("\n");
    }
    std::printf("\nwhere printed: found / right of printed; spurious: found where none is printed\n%-14s", "");
    for (const char* set : sets) std::printf(" %22s", set);
    std::printf("\n");
    for (int f = FIRST_PRINTED_OR_NOT; f < FIELD_COUNT; ++f) {
        std::printf("%-14s", FIELDS[f]);
        for (const char* set : sets) {
            const Tally& t = tallies[set][f];
            std::printf("  %4d / %4d of %4d, %2d", t.found, t.right, t.of, t.spurious);
        }
        std::printf("\n");
    }
    for (const char* set : {"clean", "photos"}) {
        std::printf("\nfindings on %s pages:", set);
        if (findings[set].empty()) std::printf(" none");
        for (const auto& [check, count] : findings[set]) std::printf("  %s %d", check.c_str(), count);
        std::printf("\n");
    }
    if (ocr_pages) std::printf("\nengine: %d pages, %.0f ms a page\n", ocr_pages, ocr_ms / ocr_pages);
    return 0;
}
