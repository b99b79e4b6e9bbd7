#include "run/page_origins.h"

#include "prepare/xml/xml_over_page.h"

namespace tessavel::run {

PageOrigins::PageOrigins(const prepare::PrepareResult& prep) {
    for (const prepare::PreparedDocument& document : prep.documents) {
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            pages_.emplace(document.pages[i], Origin{&document, static_cast<int>(i) + 1});
        }
    }
}

parser::InvoiceRecord PageOrigins::placed(parser::InvoiceRecord record) const {
    const auto found = pages_.find(record.file);
    if (found == pages_.end()) return record;
    const Origin& origin = found->second;
    record.source.file = origin.document->name;
    record.source.page = origin.page;
    // The XML is the whole invoice: it stands for the first page, where the invoice begins.
    if (origin.page == 1 && origin.document->invoice) return prepare::record_over_page(*origin.document->invoice, record);
    return record;
}

}  // namespace tessavel::run
