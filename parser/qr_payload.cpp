/*
 * Reads the comma-separated text of an invoice's QR code. parse_invoice_qr splits it and checks
 * the fields by position, giving a result only when every check passes, so callers never see a
 * half-read code. The kind is checked there only for its form: one of two digits that KINDS lacks
 * still parses, and the two lookups then answer with an empty type and an amount without tax.
 */
#include "parser/qr_payload.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "parser/compact_date.h"
#include "parser/invoice_types.h"

namespace tessavel::parser {

namespace {

struct QrKind {
    std::string_view kind;
    std::string_view type;
    bool amount_includes_tax;
};

constexpr std::array<QrKind, 5> KINDS{{
    {"01", VAT_SPECIAL, false},
    {"04", VAT_ORDINARY, false},
    {"10", VAT_E_ORDINARY, false},
    {"31", DIGITAL_SPECIAL, true},
    {"32", DIGITAL_ORDINARY, true},
}};

// Empty pieces are kept, since a field is known by its position: "a,,b" gives three fields and
// "a," gives two. The views point into text, which must outlive them.
std::vector<std::string_view> _fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

bool _digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool _has_length(std::string_view s, std::initializer_list<std::size_t> lengths) {
    return std::find(lengths.begin(), lengths.end(), s.size()) != lengths.end();
}

// "1234.5", "1234.56" or "1234": digits, and at most two decimals after one dot.
std::optional<double> _amount(std::string_view s) {
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    // With no dot, substr takes the whole string. An empty whole part fails _digits, so ".5" is
    // refused, as are signs and spaces. Twelve digits and two decimals stay within the 15 that a
    // double holds exactly.
    if (!_digits(whole) || whole.size() > 12) return std::nullopt;
    if (dot != std::string_view::npos) {
        const std::string_view cents = s.substr(dot + 1);
        if (!_digits(cents) || cents.size() > 2) return std::nullopt;
    }
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    return std::strtod(std::string(s).c_str(), nullptr);
}

const QrKind* _kind(std::string_view kind) {
    for (const QrKind& k : KINDS) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

}  // namespace

std::optional<InvoiceQr> parse_invoice_qr(std::string_view text) {
    std::vector<std::string_view> f = _fields(text);
    // The CRC field, and a trailing comma after it, may be left out.
    if (f.size() > 7 && f.back().empty()) f.pop_back();
    // The count must be settled before the fields are indexed: f[0] to f[6] exist from here on,
    // f[7] only when there are eight. Seven fields and a trailing comma split into eight, and the
    // empty last one has been dropped by now.
    if (f.size() < 7 || f.size() > 8 || f[0] != "01") return std::nullopt;
    if (f[1].size() != 2 || !_digits(f[1])) return std::nullopt;
    if (!f[2].empty() && !(_digits(f[2]) && _has_length(f[2], {10, 12}))) return std::nullopt;
    if (!_digits(f[3]) || !_has_length(f[3], {8, 20})) return std::nullopt;
    // Fully electronic invoices have a 20-digit number and no code; the older forms the reverse.
    if ((f[3].size() == 20) != f[2].empty()) return std::nullopt;
    const std::optional<double> amount = _amount(f[4]);
    const std::optional<std::string> date = date_of_compact(f[5]);
    if (!amount || !date) return std::nullopt;
    // The check code may be empty, but when present it must be all digits.
    if (!f[6].empty() && !_digits(f[6])) return std::nullopt;
    if (f.size() == 8 && !std::all_of(f[7].begin(), f[7].end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        })) {
        return std::nullopt;
    }
    // Judged on the text, because "100" and "100.00" give the same double: only the first may
    // later yield to a page figure that rounds to it.
    const bool whole_yuan = f[4].find('.') == std::string_view::npos;
    return InvoiceQr{std::string(f[1]), std::string(f[2]), std::string(f[3]), *amount, whole_yuan, *date, std::string(f[6])};
}

std::string_view invoice_type_of_qr_kind(std::string_view kind) {
    const QrKind* k = _kind(kind);
    return k ? k->type : std::string_view();
}

bool qr_amount_includes_tax(std::string_view kind) {
    const QrKind* k = _kind(kind);
    return k ? k->amount_includes_tax : false;
}

}  // namespace tessavel::parser
