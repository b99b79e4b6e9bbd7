#pragma once
// The QR channel's tally of the accuracy benches: of the pages that print an invoice's code,
// how many the reader decoded and how many records end with its fields right; of the pages
// that print none, how many still gave a code.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "parser/invoice_record.h"

namespace tessavel::bench {

struct QrTally {
    int drawn = 0;      ///< pages whose truth holds the code's text
    int decoded = 0;    ///< of them, the text read exactly
    int number = 0, date = 0, code = 0, amount = 0;  ///< of them, the record's field right
    int taken = 0;      ///< of them, a record where the code overruled the page's reading
    int without = 0;    ///< pages that print no code that decodes
    int read_without = 0;  ///< of them, a page that still gave a code
};

/// Adds the page `want` describes, the `codes` read from it and the record `r` made of it to
/// `t`; with `show`, prints what went wrong under `label`. The amount is the one the code
/// carries: 价税合计 on fully electronic invoices, 合计金额 on the older forms.
void score_qr(const parser::InvoiceRecord& r, const std::vector<std::string>& codes, const nlohmann::json& want,
              QrTally& t, bool show, const std::string& label);

/// A page that prints no code: whether any was read from it.
void score_no_qr(const std::vector<std::string>& codes, QrTally& t, bool show, const std::string& label);

/// One row per set.
void print_qr_table(const std::map<std::string, QrTally>& tallies, const std::vector<std::string>& sets);

}  // namespace tessavel::bench
