#include "run/start_check.h"

#include <system_error>
#include <utility>
#include <vector>

#include "common/file_system.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"

namespace tessavel::run {

namespace {

// The kinds that wait for conversion: "PDF", "PDF 和 OFD", "PDF、OFD 和 ZIP".
std::string _kinds_text(const prepare::ScanResult& found) {
    std::vector<std::string_view> kinds;
    if (!found.pdfs.empty() || (found.ofds.empty() && found.zips.empty())) kinds.push_back("PDF");
    if (!found.ofds.empty()) kinds.push_back("OFD");
    if (!found.zips.empty()) kinds.push_back("ZIP");
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) text += i + 1 == kinds.size() ? " 和 " : "、";
        text += kinds[i];
    }
    return text;
}

}  // namespace

StartCheck check_start(std::string_view folder_value, bool convert_documents) {
    const std::string trimmed = trim_whitespace(folder_value);
    // A folder typed with "/" on Windows is shown, and joined, with the system's own separator.
    const std::filesystem::path folder = path_from_utf8(trimmed).make_preferred();
    if (trimmed.empty() || entry_kind(folder) != EntryKind::folder) {
        return {StartVerdict::no_folder, {}, "请先选择有效的文件夹", {}};
    }
    prepare::ScanResult found = prepare::scan(folder);
    // A TIFF of several pages is read as an image (its first page) when nothing is converted.
    if (found.images.empty() && found.tiffs.empty() && found.xmls.empty() &&
        !(convert_documents && found.has_documents())) {
        if (found.has_documents()) {
            const std::string kinds = _kinds_text(found);
            return {StartVerdict::nothing_to_do, {},
                    "该文件夹里只有 " + kinds + "，请勾选下面的「" + std::string(CONVERT_OPTION) + "」", kinds};
        }
        return {StartVerdict::nothing_to_do, {}, "该文件夹下没有找到图片、PDF 或 OFD 文件", {}};
    }
    return {StartVerdict::go, folder, {}, {}, std::move(found)};
}

}  // namespace tessavel::run
