#pragma once
// XML read from a document the user chose, the one way every reader of this module does it:
// in the encoding its declaration names (GB18030 and its subsets too, which pugixml does not
// read), with no document type, and nothing outside the text ever read.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace tessavel::prepare {

/// Whether an XML text's declaration names GB18030 or one of its subsets, GBK and GB2312, in
/// any letter case.
bool declares_gb18030(std::string_view xml);

/// The parsed `text` of the part or file that `what` names for people ("OFD 部件「…」",
/// "XML 文件"), with pugixml's `options` beside its defaults. Throws DocumentError, `what` first,
/// for text that is not valid XML, declares a document type (DTD), or declares GB18030 and holds
/// bytes that encoding lacks.
pugi::xml_document load_xml(std::string text, const std::string& what, unsigned options = 0);

}  // namespace tessavel::prepare
