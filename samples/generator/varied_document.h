#pragma once
// The fictional documents of the varied pages: parties, lines and numbers drawn from a seed,
// with the same arithmetic as the fixed samples (every amount price times quantity to the cent,
// tax half up, totals their sums).

#include "sample_data.h"
#include "variation.h"

namespace samples {

enum class PageKind { e_invoice, paper_vat, receipt };

struct VariedDocument {
    Document doc;
    bool medical = false;  ///< receipts: a hospital's (else a non-tax receipt)
};

/// 1–8 lines on an invoice, 1–8 on a receipt.
VariedDocument varied_document(PageKind kind, Dice& dice);

}  // namespace samples
