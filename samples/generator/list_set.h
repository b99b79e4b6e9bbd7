#pragma once
// A set of invoices with national-form lists of goods, made from a seed, for tests and
// measurement: each invoice page says only "（详见销货清单）", its 20–100 lines stand on 1–5 list
// pages, written as PDFs with a text layer, as 200-dpi renders and as phone photos, with what a
// person reading them writes down.

#include <QDir>
#include <QVector>

#include "national_list.h"
#include "sample_data.h"

namespace samples {

struct ListedInvoice {
    Document doc;  ///< every line; its code and number are the list's
    ListLook look;
    int per_page = 22;
    int pages() const { return static_cast<int>((doc.items.size() + per_page - 1) / per_page); }
};

/// `count` invoices from `seed`, the same for the same seed.
QVector<ListedInvoice> listed_invoices(unsigned seed, int count);

/// Writes `pdf/`, `render/` and `photo/` under `out`, each a folder to run, and `expected.json`
/// (per invoice its number, code, sums and lines in order). Throws std::runtime_error.
void write_list_set(const QDir& out, unsigned seed, int count);

}  // namespace samples
