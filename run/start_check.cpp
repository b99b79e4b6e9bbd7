#include "run/start_check.h"

#include <system_error>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "pdf_convert/folder_scan.h"

namespace tessavel::run {

StartCheck check_start(std::string_view folder_value, bool use_pdf) {
    const std::string trimmed = trim_whitespace(folder_value);
    std::error_code ec;
    const std::filesystem::path folder = path_from_utf8(trimmed);
    if (trimmed.empty() || !std::filesystem::is_directory(folder, ec)) {
        return {StartVerdict::no_folder, {}, "请先选择有效的文件夹"};
    }
    const pdf_convert::ScanResult found = pdf_convert::scan(folder);
    if (found.images.empty() && !(use_pdf && !found.pdfs.empty())) {
        if (!found.pdfs.empty()) {
            return {StartVerdict::nothing_to_do, {}, "该文件夹里只有 PDF，请勾选下面的「自动把 PDF 转成图片」"};
        }
        return {StartVerdict::nothing_to_do, {}, "该文件夹下没有找到图片或 PDF 文件"};
    }
    return {StartVerdict::go, folder, {}};
}

}  // namespace tessavel::run
