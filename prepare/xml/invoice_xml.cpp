/*
 * Turns the bytes of an electronic invoice's XML into an XmlInvoice, for two formats told apart by
 * the root element's local name. A caller can first scan the opening bytes without parsing; the
 * full read then checks the size, parses, picks the reader for the root found and insists on an
 * invoice number. Both readers look elements up by local name at any depth, so namespace prefixes
 * and extra nesting do not matter. An absent element simply gives an empty string.
 */
#include "prepare/xml/invoice_xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "common/error.h"
#include "parser/compact_date.h"
#include "parser/invoice_types.h"
#include "parser/qr_payload.h"
#include "prepare/xml/xml_document.h"

namespace tessavel::prepare {

namespace {

// The two names differ only in the case of their first letter, so comparing them without regard to
// case would send files to the wrong reader.
constexpr std::string_view NEW_ROOT = "EInvoice";  // 数电
constexpr std::string_view OLD_ROOT = "eInvoice";  // the older electronic invoice inside OFDs

// "fp:InvoiceNo" gives "InvoiceNo"; a name without a colon comes back whole. The result is a view
// into the argument and lives no longer than it.
std::string_view _local(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first element below `node` (at any depth) with this local name; null when none.
pugi::xml_node _find(const pugi::xml_node& node, std::string_view name) {
    return node.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && _local(n.name()) == name;
    });
}

std::string _trimmed(std::string_view text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // the bytes of Chinese text are where char is signed.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// Searching below a null node finds nothing, so callers may pass the result of _find unchecked.
// Missing and blank elements both give "".
std::string _text(const pugi::xml_node& node, std::string_view name) {
    const pugi::xml_node found = _find(node, name);
    return found ? _trimmed(found.child_value()) : std::string();
}

// The label of a coded element: <EInvoiceType><LabelCode>02</LabelCode><LabelName>…</LabelName>.
std::string _label(const pugi::xml_node& node, std::string_view name) {
    const pugi::xml_node found = _find(node, name);
    if (!found) return {};
    const std::string label = _text(found, "LabelName");
    // Without a LabelName, the element's own direct text stands in:
    // <EInvoiceType>02</EInvoiceType> gives "02".
    return label.empty() ? _trimmed(found.child_value()) : label;
}

// "2024-03-15 10:11:12", "2024-03-15" or "20240315" as year-month-day; "" for anything else.
std::string _date(std::string_view text) {
    std::string digits;
    // Ten characters cover "2024-03-15", which leaves 20240315; reading further would add the
    // digits of the time.
    for (const char c : text.substr(0, std::min<std::size_t>(text.size(), 10))) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return parser::date_of_compact(digits).value_or("");
}

// The VAT label decides first, and the invoice type is consulted only when that label names
// neither form. With no type stated the result is the ordinary invoice; an unrecognised one such
// as "02" is kept visible as "电子发票（02）".
std::string _new_type(const pugi::xml_node& root) {
    const std::string vat = _label(root, "GeneralOrSpecialVAT");
    if (vat.find("专用") != std::string::npos) return std::string(parser::DIGITAL_SPECIAL);
    if (vat.find("普通") != std::string::npos) return std::string(parser::DIGITAL_ORDINARY);
    const std::string kind = _label(root, "EInvoiceType");
    if (kind.find("专用") != std::string::npos) return std::string(parser::DIGITAL_SPECIAL);
    if (kind.empty() || kind.find("普通") != std::string::npos) return std::string(parser::DIGITAL_ORDINARY);
    return "电子发票（" + kind + "）";
}

XmlInvoice _read_new(const pugi::xml_node& root) {
    XmlInvoice invoice;
    invoice.type = _new_type(root);
    invoice.number = _text(root, "InvoiceNumber");
    if (invoice.number.empty()) invoice.number = _text(root, "EIid");
    // Party fields are searched inside their own block; if the block is absent, its fields stay
    // empty.
    const pugi::xml_node seller = _find(root, "SellerInformation");
    const pugi::xml_node buyer = _find(root, "BuyerInformation");
    invoice.seller = _text(seller, "SellerName");
    invoice.seller_tax_id = _text(seller, "SellerIdNum");
    invoice.buyer = _text(buyer, "BuyerName");
    invoice.buyer_tax_id = _text(buyer, "BuyerIdNum");
    const pugi::xml_node basic = _find(root, "BasicInformation");
    invoice.amount_without_tax = _text(basic, "TotalAmWithoutTax");
    invoice.tax = _text(basic, "TotalTaxAm");
    invoice.total = _text(basic, "TotalTax-includedAmount");
    invoice.total_in_words = _text(basic, "TotalTax-includedAmountInChinese");
    invoice.drawer = _text(basic, "Drawer");
    std::string issued = _text(_find(root, "TaxSupervisionInfo"), "IssueTime");
    if (issued.empty()) issued = _text(basic, "RequestTime");
    invoice.date = _date(issued);
    invoice.remark = _text(_find(root, "AdditionalInformation"), "Remark");
    // The leading // searches from the document root at any depth, and local-name() ignores a
    // prefix, as _find does.
    for (const pugi::xpath_node& found : root.select_nodes("//*[local-name()='IssuItemInformation']")) {
        const pugi::xml_node line = found.node();
        // The values fill XmlInvoiceLine by position. All are strings, so a changed order here or
        // in the struct would still compile and silently swap columns.
        invoice.lines.push_back({_text(line, "ItemName"), _text(line, "SpecMod"), _text(line, "MeaUnits"),
                                 _text(line, "Quantity"), _text(line, "UnPrice"), _text(line, "Amount"),
                                 _text(line, "TaxRate"), _text(line, "ComTaxAm")});
    }
    return invoice;
}

XmlInvoice _read_old(const pugi::xml_node& root) {
    XmlInvoice invoice;
    invoice.code = _text(root, "InvoiceCode");
    invoice.number = _text(root, "InvoiceNo");
    invoice.date = _date(_text(root, "IssueDate"));
    const pugi::xml_node buyer = _find(root, "Buyer");
    const pugi::xml_node seller = _find(root, "Seller");
    invoice.buyer = _text(buyer, "BuyerName");
    invoice.buyer_tax_id = _text(buyer, "BuyerTaxID");
    invoice.seller = _text(seller, "SellerName");
    invoice.seller_tax_id = _text(seller, "SellerTaxID");
    invoice.amount_without_tax = _text(root, "TaxExclusiveTotalAmount");
    invoice.tax = _text(root, "TaxTotalAmount");
    invoice.total = _text(root, "TaxInclusiveTotalAmount");
    invoice.check_code = _text(root, "InvoiceCheckCode");
    invoice.drawer = _text(root, "InvoiceClerk");
    invoice.remark = _text(root, "Note");
    invoice.qr_text = _text(root, "GraphCode");
    // The QR text names the form; these files came with the electronic ordinary invoice.
    const auto qr = parser::parse_invoice_qr(invoice.qr_text);
    // An empty view covers both a QR text that does not parse and a kind with no type of its own;
    // either way the default below applies.
    const std::string_view qr_type = qr ? parser::invoice_type_of_qr_kind(qr->kind) : std::string_view();
    invoice.type = std::string(qr_type.empty() ? parser::VAT_E_ORDINARY : qr_type);
    const pugi::xml_node goods = _find(root, "GoodsInfos");
    for (const pugi::xml_node& line : goods.children()) {
        // Only direct children of the goods block count as lines; whitespace, comments and other
        // elements are passed over.
        if (line.type() != pugi::node_element || _local(line.name()) != "GoodsInfo") continue;
        invoice.lines.push_back({_text(line, "Item"), _text(line, "SpecMod"), _text(line, "MeasurementDimension"),
                                 _text(line, "Quantity"), _text(line, "Price"), _text(line, "Amount"),
                                 _text(line, "TaxScheme"), _text(line, "TaxAmount")});
    }
    return invoice;
}

// The root element's local name, read from the start of the text without parsing it all.
std::string_view _root_name(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // In <?xml version="1.0"?><fp:eInvoice> the first bracket is skipped for its question mark,
    // and the second gives "eInvoice".
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        const std::string_view rest = bytes.substr(at + 1);
        if (rest.starts_with('?') || rest.starts_with('!')) continue;  // declaration, comment, DOCTYPE
        const std::size_t end = rest.find_first_of(" \t\r\n/>");
        return _local(rest.substr(0, end));
    }
    return {};
}

}  // namespace

bool looks_like_invoice_xml(std::string_view bytes) {
    // A root tag that starts beyond the first 4096 bytes is not seen, and the answer is then
    // false.
    const std::string_view root = _root_name(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096)));
    return root == NEW_ROOT || root == OLD_ROOT;
}

XmlInvoice read_invoice_xml(std::string_view bytes) {
    // Checked before the bytes are copied and parsed, so an oversized file costs neither.
    if (bytes.size() > MAX_INVOICE_XML_BYTES) throw DocumentError("XML 文件过大，不是发票");
    const pugi::xml_document doc = load_xml(std::string(bytes), "XML 文件");
    const pugi::xml_node root = doc.document_element();
    // This view points into the parsed document, which must outlive its uses below.
    const std::string_view name = _local(root.name());
    if (name != NEW_ROOT && name != OLD_ROOT) throw DocumentError("XML 不是电子发票（根元素为「" + std::string(name) + "」）");
    XmlInvoice invoice = name == NEW_ROOT ? _read_new(root) : _read_old(root);
    if (invoice.number.empty()) throw DocumentError("电子发票 XML 中没有发票号码");
    return invoice;
}

}  // namespace tessavel::prepare
