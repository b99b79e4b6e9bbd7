/*
 * One table describes each document kind, and the other functions walk it. A row's member pointers
 * name the kind's own list and counter, so code that handles a row needs no branch per kind.
 */
#include "prepare/document_kinds.h"

#include <array>

#include "common/input_files.h"
#include "prepare/ofd/ofd_document.h"
#include "prepare/ofd/ofd_invoice.h"
#include "prepare/pdf/pdf_document.h"
#include "prepare/tiff/tiff_document.h"
#include "prepare/prepare.h"

namespace tessavel::prepare {

namespace {

// The path goes unused: the name alone decides, and the wrapper only supplies the signature
// `takes` requires.
bool _pdf(const std::filesystem::path&, std::string_view name) { return is_pdf_name(name); }
bool _ofd(const std::filesystem::path&, std::string_view name) { return is_ofd_name(name); }

const std::array<DocumentKind, 3> KINDS{{
    {"PDF", _pdf, &ScanResult::pdfs, &PrepareResult::pdf_count, open_pdf_document, nullptr},
    {"OFD", _ofd, &ScanResult::ofds, &PrepareResult::ofd_count, open_ofd_document, carried_invoice},
    {"TIFF", is_paged_tiff, &ScanResult::tiffs, &PrepareResult::tiff_count, open_tiff_document, nullptr},
}};

}  // namespace

std::span<const DocumentKind> document_kinds() { return KINDS; }

std::vector<Document> documents_of(const ScanResult& found) {
    std::vector<Document> documents;
    for (const DocumentKind& kind : KINDS) {
        // With pdfs {a, b} and tiffs {c} this yields a, b, c. The stored pointers stay valid
        // because KINDS is static.
        for (const std::string& name : found.*kind.scanned) documents.push_back({&kind, name});
    }
    return documents;
}

const DocumentKind* document_kind_of(const std::filesystem::path& file, std::string_view name) {
    for (const DocumentKind& kind : KINDS) {
        // The first matching row wins.
        if (kind.takes(file, name)) return &kind;
    }
    return nullptr;
}

}  // namespace tessavel::prepare
