#pragma once
// Recognised records built by hand, for the tests and the fuzz seeds that need a record
// without reading a page.

#include <string>
#include <utility>
#include <vector>

#include "parser/invoice_fields.h"

namespace tessavel::testing {

/// What a recognised page gives its record; every other field keeps its default.
struct RecognisedFields {
    std::string file;
    std::string invoice_no;
    std::string date;
    std::string buyer;
    std::string seller;
    std::vector<parser::LineItem> items;
    double total = 0;
};

/// The record the parser gives a page it recognised with these fields: ok, with no reason.
inline parser::InvoiceRecord recognised_record(RecognisedFields fields) {
    parser::InvoiceRecord r;
    r.file = std::move(fields.file);
    r.invoice_no = std::move(fields.invoice_no);
    r.date = std::move(fields.date);
    r.buyer = std::move(fields.buyer);
    r.seller = std::move(fields.seller);
    r.items = std::move(fields.items);
    r.total = fields.total;
    r.ok = true;
    return r;
}

}  // namespace tessavel::testing
