/*
 * Scores parsed invoices against the JSON of what their pages print, and prints the results per
 * set of pages. Scoring adds each field's outcome to the caller's tallies, and the tables are then
 * printed from those tallies, with sets as columns and fields as rows. Findings of the record
 * checks are counted per set by title in the same way. A separate pair of functions saves a page's
 * reading as JSON and loads it again, so that a reading can be scored without running recognition
 * anew.
 */
#include "field_scores.h"

#include <cstdio>
#include <fstream>

#include "checks/check_records.h"
#include "common/utf8_text.h"

namespace tessavel::bench {

namespace {

using nlohmann::json;

// Six decimals, as in the JSON overload below, so both sides of a comparison are formatted alike;
// no value becomes the empty string, which stands for "not printed".
std::string _text(const std::optional<double>& v) { return v ? std::to_string(*v) : std::string(); }

// Null gives the empty string. A number goes through double, so a JSON 13 becomes "13.000000" and
// equals a parsed 13.0.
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
    // Found counts any value, right or wrong, so it is at least the number right: reading "B" for
    // a printed "A" adds to found but not to right.
    t.found += !got.empty();
    t.add(got == want);
    if (got != want && show) std::printf("  %-44s %-12s got \"%s\" want \"%s\"\n", label.c_str(), field, got.c_str(), want.c_str());
}

}  // namespace

std::string Tally::show() const {
    char s[32];
    // Avoids dividing by zero; the dash is padded to the six characters that a percentage such as
    // " 87.5%" takes.
    if (of == 0) return "     -";
    std::snprintf(s, sizeof s, "%5.1f%%", 100.0 * right / of);
    return s;
}

// Adds one page to the tallies. Each key looked up in `want` must exist, since at() throws
// otherwise; null is accepted for the fields a page may leave out, but not for the total or for an
// item's amount, name and qty.
void score(const parser::InvoiceRecord& r, const json& want, Tallies& t, bool show, const std::string& label) {
    auto check = [&](int field, bool ok, const std::string& got, const std::string& expected) {
        t[field].add(ok);
        if (!ok && show) std::printf("  %-44s %-12s got \"%s\" want \"%s\"\n", label.c_str(), FIELDS[field], got.c_str(), expected.c_str());
    };
    check(0, r.ok, r.reason, "");
    for (int f = 1; f <= 4; ++f) {
        // Fields 1 to 4 use their FIELDS label as the JSON key too, so the order of FIELDS, this
        // chain and the keys in the expected file must change together.
        const std::string& got = f == 1 ? r.invoice_no : f == 2 ? r.date : f == 3 ? r.buyer : r.seller;
        const std::string expected = want.at(FIELDS[f]).get<std::string>();
        check(f, got == expected, got, expected);
    }
    const double total = want.at("total").get<double>();
    // Exact equality, with no tolerance; a missing total counts as wrong.
    check(5, r.total && *r.total == total, r.total ? std::to_string(*r.total) : "none", std::to_string(total));
    const json& items = want.at("items");
    check(6, r.items.size() == items.size(), std::to_string(r.items.size()), std::to_string(items.size()));
    // Starts from the item count because the loop runs over the expected items only: with 3 items
    // read where 2 are printed, both may match, yet the page's items are not whole.
    bool whole = r.items.size() == items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items are paired by position. One that was not read scores wrong on amount, name and
        // qty, and one missed in the middle shifts those after it.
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
    // header, keys and the seven FIELDS entries from FIRST_PRINTED_OR_NOT on run in parallel, so
    // an entry is added or moved in all of them at once.
    for (int k = 0; k < 7; ++k) {
        const int f = FIRST_PRINTED_OR_NOT + k;
        _printed_or_not(t[f], header[k], _text(want.at(keys[k])), show, label, FIELDS[f]);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item that was not read yields empty values: its printed fields count as not found,
        // and nothing counts as spurious.
        const parser::LineItem* got = i < r.items.size() ? &r.items[i] : nullptr;
        // A recogniser drops the space inside a model ("A4 70g"); the model is compared without it.
        const std::string values[] = {got ? remove_whitespace(got->model) : "", got ? got->unit : "",
                                      got ? _text(got->unit_price) : "",
                                      got ? _text(got->rate) : "", got ? _text(got->tax) : ""};
        const char* item_keys[] = {"model", "unit", "unit_price", "rate", "tax"};
        for (int k = 0; k < 5; ++k) {
            // The five item fields follow the seven header fields, hence the offset of 7.
            const int f = FIRST_PRINTED_OR_NOT + 7 + k;
            const std::string want = _text(items[i].at(item_keys[k]));
            _printed_or_not(t[f], values[k], k == 0 ? remove_whitespace(want) : want, show,
                            label + " #" + std::to_string(i), FIELDS[f]);
        }
    }
}

void print_tables(const std::map<std::string, Tallies>& tallies, const std::vector<std::string>& sets) {
    static const Tallies NONE{};
    // Looks up without inserting; a set that has no tallies shows as empty instead of failing.
    auto of = [&](const std::string& set) -> const Tallies& {
        const auto it = tallies.find(set);
        return it == tallies.end() ? NONE : it->second;
    };
    std::printf("\n%-14s", "");
    for (const std::string& set : sets) std::printf(" %17s", set.c_str());
    std::printf("\n");
    for (int f = 0; f < FIRST_PRINTED_OR_NOT; ++f) {
        std::printf("%-14s", FIELDS[f]);
        for (const std::string& set : sets) {
            const Tally& t = of(set)[f];
            std::printf("  %s of %4d", t.show().c_str(), t.of);
        }
        std::printf("\n");
    }
    std::printf("\nwhere printed: found / right of printed; spurious: found where none is printed\n%-14s", "");
    for (const std::string& set : sets) std::printf(" %22s", set.c_str());
    std::printf("\n");
    for (int f = FIRST_PRINTED_OR_NOT; f < FIELD_COUNT; ++f) {
        std::printf("%-14s", FIELDS[f]);
        for (const std::string& set : sets) {
            const Tally& t = of(set)[f];
            std::printf("  %4d / %4d of %4d, %2d", t.found, t.right, t.of, t.spurious);
        }
        std::printf("\n");
    }
}

void count_findings(const parser::InvoiceRecord& r, FindingCounts& counts, const std::string& set, bool show,
                    const std::string& label) {
    // The record is checked alone, so a finding that needs a second record, such as a copy of the
    // same invoice, cannot come from other pages here.
    for (const checks::Finding& f : checks::check_records({r}, checks::today_local())) {
        const std::string title(checks::check_title(f.check));
        ++counts[set][title];
        if (show) std::printf("  %-44s finding     %s：%s\n", label.c_str(), title.c_str(), f.note.c_str());
    }
}

void print_findings(const FindingCounts& counts, const std::vector<std::string>& sets) {
    for (const std::string& set : sets) {
        std::printf("\nfindings on %s pages:", set.c_str());
        const auto it = counts.find(set);
        if (it == counts.end() || it->second.empty()) std::printf(" none");
        if (it != counts.end()) {
            for (const auto& [check, count] : it->second) std::printf("  %s %d", check.c_str(), count);
        }
        std::printf("\n");
    }
}

// Writes a bare array of detections for a plain OCR reading, and an object only when there is a
// text-layer source or codes to keep. stored_reading accepts both shapes, so a change to either
// has to be made in both functions.
void store_reading(const std::filesystem::path& file, const StoredReading& reading) {
    json boxes = json::array();
    for (const ocr::Detection& d : reading.detections) {
        json box = json::array();
        for (const ocr::Point& p : d.box) box.push_back({p.x, p.y});
        boxes.push_back({{"box", box}, {"text", d.text}, {"score", d.score}});
    }
    json out = boxes;
    if (reading.source == ocr::ReadSource::text_layer || !reading.codes.empty()) {
        out = json{{"detections", boxes}};
        if (reading.source == ocr::ReadSource::text_layer) out["source"] = "text_layer";
        if (!reading.codes.empty()) out["codes"] = reading.codes;
    }
    std::ofstream(file) << out.dump();
}

// Gives nullopt when the file cannot be opened, which lets the caller tell "not stored" from an
// empty reading; a file that opens but holds malformed JSON throws.
std::optional<StoredReading> stored_reading(const std::filesystem::path& file) {
    std::ifstream f(file);
    if (!f) return std::nullopt;
    const json in = json::parse(f);
    StoredReading out;
    if (in.is_object()) {
        // The source is written only for a text layer, so without that key it keeps its default.
        if (in.value("source", std::string()) == "text_layer") out.source = ocr::ReadSource::text_layer;
        out.codes = in.value("codes", std::vector<std::string>{});
    }
    for (const json& d : in.is_object() ? in.at("detections") : in) {
        ocr::Detection det;
        for (const json& p : d.at("box")) det.box.push_back({p[0].get<double>(), p[1].get<double>()});
        det.text = d.at("text").get<std::string>();
        det.score = d.at("score").get<double>();
        out.detections.push_back(std::move(det));
    }
    return out;
}

}  // namespace tessavel::bench
