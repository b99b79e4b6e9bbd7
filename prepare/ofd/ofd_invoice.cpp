#include "prepare/ofd/ofd_invoice.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "prepare/ofd/ofd_package.h"

namespace tessavel::prepare {

namespace {

// The files the list part `list_ref` (an Attachments or CustomTags part, as the document
// names it) gives in its `entry` elements' FileLoc, each resolved inside the package: against
// the list's folder, or, where the package has no such part, the document's. A list that
// cannot be read, and a name that would leave the package, give nothing.
void _listed_files(OfdPackage& package, const std::string& doc_folder, const std::string& list_ref,
                   std::string_view entry, std::vector<std::string>& out) {
    try {
        const std::string list_part = resolve_part(doc_folder, list_ref);
        const pugi::xml_document list = package.read_xml(list_part);
        for (const pugi::xml_node& node : list.document_element().children()) {
            if (node.type() != pugi::node_element || local_name(node) != entry) continue;
            const std::string location = child_named(node, "FileLoc").child_value();
            if (location.empty()) continue;
            try {
                std::string part = resolve_part(part_folder(list_part), location);
                if (!package.has_part(part)) part = resolve_part(doc_folder, location);
                out.push_back(std::move(part));
            } catch (const DocumentError&) {
                // Outside the package: never read.
            }
        }
    } catch (const DocumentError&) {
        // A damaged list hides its files; the drawing is read as it is.
    }
}

}  // namespace

std::optional<XmlInvoice> carried_invoice(const std::filesystem::path& path) {
    OfdPackage package(path);
    const std::string doc_part = document_part(package);
    const std::string doc_folder = part_folder(doc_part);
    const pugi::xml_document document = package.read_xml(doc_part);
    const pugi::xml_node root = document.document_element();
    std::vector<std::string> candidates;
    const std::string attachments = child_named(root, "Attachments").child_value();
    if (!attachments.empty()) _listed_files(package, doc_folder, attachments, "Attachment", candidates);
    const std::string custom_tags = child_named(root, "CustomTags").child_value();
    if (!custom_tags.empty()) _listed_files(package, doc_folder, custom_tags, "CustomTag", candidates);
    for (const std::string& part : candidates) {
        try {
            if (!package.has_part(part)) continue;
            const std::string bytes = package.read(part);
            if (looks_like_invoice_xml(bytes)) return read_invoice_xml(bytes);
        } catch (const DocumentError&) {
            // Too large, damaged, or no invoice after all: the next one may be.
        }
    }
    return std::nullopt;
}

}  // namespace tessavel::prepare
