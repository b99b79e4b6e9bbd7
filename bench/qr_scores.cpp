/*
 * Scores how well a page's QR code was read and whether the record ends with the right fields,
 * then prints the sums as a table. The truth decides the path: with a "qr" entry a page counts as
 * drawn and its record is compared field by field, otherwise only codes read from it count. Both
 * paths add to the caller's tally, which the table turns into shares of the drawn pages.
 */
#include "qr_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "parser/qr_payload.h"

namespace tessavel::bench {

namespace {

// Compares whole cents, so 1070.004 matches 1070.00; a missing amount never matches.
bool _same_cents(const std::optional<double>& got, double want) {
    return got && std::llround(*got * 100) == std::llround(want * 100);
}

}  // namespace

void score_qr(const parser::InvoiceRecord& r, const std::vector<std::string>& codes, const nlohmann::json& want,
              QrTally& t, bool show, const std::string& label) {
    if (!want.contains("qr")) {
        score_no_qr(codes, t, show, label);
        return;
    }
    const std::string printed = want.at("qr").get<std::string>();
    ++t.drawn;
    // The whole text must match exactly, but it may stand anywhere among the codes read.
    const bool decoded = std::find(codes.begin(), codes.end(), printed) != codes.end();
    t.decoded += decoded;
    if (!decoded && show) std::printf("  %-44s qr           not decoded (%zu codes read)\n", label.c_str(), codes.size());
    // The truth's text is parsed, not the text read, so the choice of amount doesn't depend on
    // decoding. If it doesn't parse, with_tax is false and the sum row's amount is compared.
    const auto qr = parser::parse_invoice_qr(printed);
    const bool with_tax = qr && parser::qr_amount_includes_tax(qr->kind);
    const double amount = want.at(with_tax ? "total" : "amount_sum").get<double>();
    const bool right[] = {r.invoice_no == want.at("invoice_no").get<std::string>(), r.date == want.at("date").get<std::string>(),
                          r.invoice_code == want.at("code").get<std::string>(),
                          _same_cents(with_tax ? r.total : r.figures.sum_row_amount, amount)};
    // Fields count whether or not the code was decoded, so their shares can exceed the decoded
    // share.
    t.number += right[0], t.date += right[1], t.code += right[2], t.amount += right[3];
    t.taken += !r.figures.qr_note.empty();
    if (show && decoded && !(right[0] && right[1] && right[2] && right[3]))
        std::printf("  %-44s qr           decoded, yet a field is wrong: %s\n", label.c_str(), r.figures.qr_note.c_str());
}

void score_no_qr(const std::vector<std::string>& codes, QrTally& t, bool show, const std::string& label) {
    ++t.without;
    t.read_without += !codes.empty();
    if (!codes.empty() && show) std::printf("  %-44s qr           read \"%s\" where none is printed\n", label.c_str(), codes.front().c_str());
}

void print_qr_table(const std::map<std::string, QrTally>& tallies, const std::vector<std::string>& sets) {
    std::printf("\nQR codes: of the pages that print one, decoded and the record's field right; codes read where none is printed\n");
    std::printf("%-22s %6s %8s %8s %8s %8s %8s %10s %10s\n", "", "drawn", "decoded", "number", "date", "code", "amount",
                "overruled", "none: read");
    // Rows follow the order of `sets`, not the map's; a set without a tally gets no row.
    for (const std::string& set : sets) {
        const auto it = tallies.find(set);
        if (it == tallies.end()) continue;
        const QrTally& t = it->second;
        // A share of the drawn pages: 45 of 60 gives 75.0%. With none drawn it gives "-" instead
        // of dividing by zero.
        auto share = [&](int n) {
            char s[16];
            if (t.drawn == 0) return std::string("-");
            std::snprintf(s, sizeof s, "%5.1f%%", 100.0 * n / t.drawn);
            return std::string(s);
        };
        char none[24];
        std::snprintf(none, sizeof none, "%d of %d", t.read_without, t.without);
        std::printf("%-22s %6d %8s %8s %8s %8s %8s %10d %10s\n", set.c_str(), t.drawn, share(t.decoded).c_str(),
                    share(t.number).c_str(), share(t.date).c_str(), share(t.code).c_str(), share(t.amount).c_str(), t.taken,
                    none);
    }
}

}  // namespace tessavel::bench
