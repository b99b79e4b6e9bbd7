#include "prepare/xml/xml_document.h"

#include <optional>
#include <utility>

#include "common/error.h"
#include "common/gb18030_text.h"
#include "common/utf8_text.h"

namespace tessavel::prepare {

bool declares_gb18030(std::string_view xml) {
    if (!xml.starts_with("<?xml")) return false;
    const std::string_view declaration = xml.substr(0, xml.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return false;
    const std::size_t quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos) return false;
    const std::size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string_view::npos) return false;
    const std::string name = fold_case(declaration.substr(quote + 1, end - quote - 1));
    return name == "gb18030" || name == "gbk" || name == "gb2312";
}

pugi::xml_document load_xml(std::string text, const std::string& what, unsigned options) {
    // pugixml reads UTF-8 and UTF-16 by themselves; Chinese producers also write GB18030 and
    // its subsets GBK and GB2312, named in the declaration alone.
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (declares_gb18030(text)) {
        std::optional<std::string> utf8 = utf8_from_gb18030(text);
        if (!utf8) throw DocumentError(what + "声明为 GB18030 编码，但含有该编码中不存在的字节");
        text = std::move(*utf8);
        encoding = pugi::encoding_utf8;
    }
    pugi::xml_document doc;
    // The document type is parsed only to be seen and refused; pugixml itself never expands
    // entities other than the five predefined ones, and never reads another file.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype | options, encoding);
    if (!result) throw DocumentError(what + "已损坏，不是有效的 XML：" + result.description());
    for (const pugi::xml_node& node : doc.children()) {
        if (node.type() == pugi::node_doctype) throw DocumentError(what + "含有文档类型声明（DTD），不予读取");
    }
    return doc;
}

}  // namespace tessavel::prepare
