/*
 * Builds the label telling where a record was read, with sources_text joining the source_text of
 * each source and channel_title naming the channel.
 */
#include "parser/record_source.h"

#include "common/readable_name.h"

namespace tessavel::parser {

std::string_view channel_title(Channel channel) {
    switch (channel) {
    case Channel::xml: return "XML";
    case Channel::text_layer: return "文字层";
    case Channel::qr_ocr: return "二维码+识别";
    case Channel::ocr: return "识别";
    }
    // Reached only by a value outside the cases above.
    return "";
}

std::string source_text(const RecordSource& source) {
    if (source.file.empty()) return "";
    std::string text = readable_name(source.file);
    if (source.page > 0) text += " 第 " + std::to_string(source.page) + " 页";
    return text + "（" + std::string(channel_title(source.channel)) + "）";
}

std::string sources_text(const std::vector<RecordSource>& sources) {
    std::string text;
    // Testing the text so far, not the position, keeps leading sources without a file from putting
    // a "；" in front.
    for (const RecordSource& source : sources) text += (text.empty() ? "" : "；") + source_text(source);
    return text;
}

}  // namespace tessavel::parser
