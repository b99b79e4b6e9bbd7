#pragma once
// A record's source as people read it: the channel's name and the file with its page.

#include <string>
#include <string_view>
#include <vector>

#include "parser/invoice_fields.h"

namespace tessavel::parser {

/// "XML", "文字层", "二维码+识别", "识别".
std::string_view channel_title(Channel channel);

/// "发票.ofd 第 1 页（XML）", "照片.jpg（识别）": the file as readable_name shows it, its page
/// where it is a document's, and the channel; "" for a source without its file.
std::string source_text(const RecordSource& source);

/// The source_text of each, joined by "；".
std::string sources_text(const std::vector<RecordSource>& sources);

}  // namespace tessavel::parser
