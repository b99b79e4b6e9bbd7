/*
 * Builds the one-line result text by collecting the pieces that apply and joining them with "，".
 */
#include <string>
#include <vector>

#include "pdf_convert/prepare.h"

namespace tessavel::pdf_convert {

// For 2 PDFs, 10 pages rendered, 3 reused, 4 images copied, 1 skipped and 1 failure: "PDF 2 个 → 图片
// 13 页，其中 3 页沿用已有文件，原始图片 5 张，失败 1 个".
std::string summary(const PrepareResult& result) {
    if (!result.new_dir) return "";
    std::vector<std::string> pieces;
    std::string documents;
    // A PDF count of 0 is left out only when there are OFD files to name instead.
    if (result.pdf_count > 0 || result.ofd_count == 0) documents = "PDF " + std::to_string(result.pdf_count) + " 个";
    if (result.ofd_count > 0) {
        if (!documents.empty()) documents += "，";
        documents += "OFD " + std::to_string(result.ofd_count) + " 个";
    }
    pieces.push_back(documents + " → 图片 " + std::to_string(result.rendered + result.reused) + " 页");
    if (result.reused > 0) pieces.push_back("其中 " + std::to_string(result.reused) + " 页沿用已有文件");
    if (result.copied_images > 0 || result.skipped_images > 0) {
        pieces.push_back("原始图片 " + std::to_string(result.copied_images + result.skipped_images) + " 张");
    }
    if (!result.failed.empty()) pieces.push_back("失败 " + std::to_string(result.failed.size()) + " 个");
    std::string line;
    for (const std::string& piece : pieces) {
        if (!line.empty()) line += "，";
        line += piece;
    }
    return line;
}

}  // namespace tessavel::pdf_convert
