#pragma once
// The per-field tally of the accuracy benches: each record read from a page held against what
// the page prints (its entry of expected.json or of a generated page's truth), and the tables
// that show the tallies. Also the store of an engine's boxes that lets a bench measure a change
// of the rules alone again, without the engine.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ocr/ocr_engine.h"
#include "parser/invoice_record.h"

namespace tessavel::bench {

struct Tally {
    int right = 0, of = 0;
    int found = 0, spurious = 0;  // the printed-or-not fields: a value given, one given though none is printed
    void add(bool ok) { right += ok, ++of; }
    std::string show() const;
};

inline constexpr const char* FIELDS[] = {
    "recognised", "invoice_no", "date", "buyer", "seller", "total",
    "item count", "item amounts", "item names", "item qty", "whole lists",
    "type", "code", "check_code", "buyer_tax_id", "seller_tax_id", "amount_sum", "tax_sum",
    "item model", "item unit", "item price", "item rate", "item tax"};
inline constexpr int FIELD_COUNT = sizeof FIELDS / sizeof *FIELDS;
inline constexpr int FIRST_PRINTED_OR_NOT = 11;
using Tallies = std::array<Tally, FIELD_COUNT>;

/// Adds the record `r` of the page `want` describes to `t`; with `show`, prints each field that
/// came out wrong under `label`.
void score(const parser::InvoiceRecord& r, const nlohmann::json& want, Tallies& t, bool show, const std::string& label);

/// The two tables: the fields every page has, then the printed-or-not ones, a column per set.
void print_tables(const std::map<std::string, Tallies>& tallies, const std::vector<std::string>& sets);

/// Per set of pages, how often each check (by its title) found something.
using FindingCounts = std::map<std::string, std::map<std::string, int>>;

/// Adds the findings the checks give on `r` to `counts[set]`; with `show`, prints each under
/// `label`. Every page a bench reads agrees with itself, so each finding is a misreading caught
/// or a false alarm.
void count_findings(const parser::InvoiceRecord& r, FindingCounts& counts, const std::string& set, bool show,
                    const std::string& label);
void print_findings(const FindingCounts& counts, const std::vector<std::string>& sets);

/// What the engine read of a page, as a bench keeps it.
struct StoredReading {
    std::vector<ocr::Detection> detections;
    ocr::ReadSource source = ocr::ReadSource::ocr;
    std::vector<std::string> codes;  ///< the page's QR codes
};

/// Answers with the boxes an earlier run of the real engine stored for the same page.
class StoredEngine final : public ocr::OcrEngine {
public:
    explicit StoredEngine(StoredReading r) : reading_(std::move(r)) {}
    ocr::Reading read(const ocr::PageImage&) override {
        return {reading_.detections, reading_.source, {}, reading_.codes, {}};
    }

private:
    StoredReading reading_;
};

/// An OCR reading is kept as the array of its boxes; one from a text layer, or with QR codes,
/// says so beside them.
void store_reading(const std::filesystem::path& file, const StoredReading& reading);
/// None when the file is missing.
std::optional<StoredReading> stored_reading(const std::filesystem::path& file);

}  // namespace tessavel::bench
