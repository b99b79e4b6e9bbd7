#include "prepare/document_kinds.h"

#include <array>

#include "common/input_files.h"
#include "prepare/ofd/ofd_document.h"
#include "prepare/pdf/pdf_document.h"
#include "prepare/prepare.h"

namespace tessavel::prepare {

namespace {

const std::array<DocumentKind, 2> KINDS{{
    {"PDF", is_pdf_name, &ScanResult::pdfs, &PrepareResult::pdf_count, open_pdf_document},
    {"OFD", is_ofd_name, &ScanResult::ofds, &PrepareResult::ofd_count, open_ofd_document},
}};

}  // namespace

std::span<const DocumentKind> document_kinds() { return KINDS; }

std::vector<Document> documents_of(const ScanResult& found) {
    std::vector<Document> documents;
    for (const DocumentKind& kind : KINDS) {
        for (const std::string& name : found.*kind.scanned) documents.push_back({&kind, name});
    }
    return documents;
}

const DocumentKind* document_kind_of(std::string_view name) {
    for (const DocumentKind& kind : KINDS) {
        if (kind.is_name(name)) return &kind;
    }
    return nullptr;
}

}  // namespace tessavel::prepare
