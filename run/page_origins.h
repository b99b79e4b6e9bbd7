#pragma once
// Where each page file of a work folder came from: the document and its page, and the invoice
// XML that document carries. A record made of a page is given its source here.

#include <map>
#include <string>

#include "parser/invoice_fields.h"
#include "prepare/prepare.h"

namespace tessavel::run {

class PageOrigins {
public:
    /// The pages of the documents `prep` converted; `prep` must outlive this object.
    explicit PageOrigins(const prepare::PrepareResult& prep);

    /// `record`, made of a file of the work folder, with its source's file and page those of
    /// its document where it is a rendered page. The first page of a document that carries its
    /// invoice as XML becomes the XML's record (prepare::record_over_page), with what the
    /// drawing read otherwise in its xml_note.
    parser::InvoiceRecord placed(parser::InvoiceRecord record) const;

private:
    struct Origin {
        const prepare::PreparedDocument* document;
        int page;
    };
    std::map<std::string, Origin> pages_;  // by page file name
};

}  // namespace tessavel::run
