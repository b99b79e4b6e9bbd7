#include "run/status_texts.h"

#include "common/money.h"
#include "common/readable_name.h"
#include "common/utf8_text.h"

namespace tessavel::run {

namespace {

constexpr std::string_view PLACEHOLDER = "—";

std::string or_placeholder(const std::string& value) {
    return value.empty() ? std::string(PLACEHOLDER) : value;
}

}  // namespace

std::string stage_status(std::string_view text) {
    return first_code_points(text, 34);
}

std::string prep_summary(const prepare::PrepareResult& result) {
    if (!result.new_dir) return "";
    std::vector<std::string> pieces;
    std::string documents;
    if (result.pdf_count > 0 || (result.ofd_count == 0 && result.tiff_count == 0)) {
        documents = "PDF " + std::to_string(result.pdf_count) + " 个";
    }
    if (result.ofd_count > 0) {
        if (!documents.empty()) documents += "，";
        documents += "OFD " + std::to_string(result.ofd_count) + " 个";
    }
    if (result.tiff_count > 0) {
        if (!documents.empty()) documents += "，";
        documents += "多页 TIFF " + std::to_string(result.tiff_count) + " 个";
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

std::string prep_status(const prepare::PrepareResult& prep, int n) {
    if (prep.new_dir) return "PDF 已转 " + std::to_string(prep.rendered + prep.reused) + " 页，开始识别…";
    return "0/" + std::to_string(n);
}

std::string progress_status(int i, int n, std::string_view name) {
    return std::to_string(i) + "/" + std::to_string(n) + "  " + first_code_points(readable_name(name), 24);
}

std::array<std::string, 8> row_values(const parser::InvoiceRecord& record) {
    return {
        readable_name(record.file),
        or_placeholder(record.invoice_no),
        or_placeholder(record.date),
        or_placeholder(record.buyer),
        or_placeholder(record.seller),
        record.items.empty() ? std::string(PLACEHOLDER) : std::to_string(record.items.size()),
        record.total ? format_money(*record.total) : std::string(PLACEHOLDER),
        record.ok ? "成功" : record.merged_into.empty() ? "未识别" : "已并入发票",
    };
}

}  // namespace tessavel::run
