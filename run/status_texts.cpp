/*
 * Words what a front end shows while a run goes on: short status lines for the stages and the
 * progress, a summary of the preparation, and the table of results. The table is described once,
 * in result_columns, where a column holds its key, title, alignment, width and a function that
 * makes its text from a record. row_values applies those functions in order, so headings and cells
 * cannot drift apart. Everything here is computed from the arguments, with the fixed column table
 * as the one lasting object.
 */
#include "run/status_texts.h"

#include <optional>

#include "common/money.h"
#include "common/readable_name.h"
#include "common/utf8_text.h"

namespace tessavel::run {

namespace {

constexpr std::string_view PLACEHOLDER = "—";

std::string _or_placeholder(const std::string& value) {
    return value.empty() ? std::string(PLACEHOLDER) : value;
}

}  // namespace

std::string stage_status(std::string_view text) {
    // The cut counts code points, not bytes, so a Chinese character of three bytes is not split.
    return first_code_points(text, 34);
}

std::string prep_summary(const prepare::PrepareResult& result) {
    if (!result.new_dir) return "";
    std::vector<std::string> pieces;
    if (result.zip_count > 0) {
        pieces.push_back("ZIP " + std::to_string(result.zip_count) + " 个（解出文件 " + std::to_string(result.zip_members) +
                         " 个）");
    }
    std::string documents;
    // PDF is named even with a count of 0 when there is neither OFD nor TIFF, so that something
    // stands before the arrow.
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
    // Pages kept from before are part of this total and are then named again as a share of it.
    // With 2 OFD files, 3 pages rendered and 1 reused, the text is "OFD 2 个 → 图片 4 页，其中 1
    // 页沿用已有文件".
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
    // The counter starts here and progress_status carries it on: with 5 files 0/5, then 1/5
    // followed by a name.
    return "0/" + std::to_string(n);
}

std::string progress_status(int i, int n, std::string_view name) {
    // The name is made readable before it is cut, so the 24 code points are counted on the text
    // that is shown.
    return std::to_string(i) + "/" + std::to_string(n) + "  " + first_code_points(readable_name(name), 24);
}

std::span<const ResultColumn> result_columns() {
    using parser::InvoiceRecord;
    constexpr CellAlignment LEFT = CellAlignment::left;
    constexpr CellAlignment CENTRE = CellAlignment::centre;
    // Static, because the returned span points into this array and must stay valid after the call.
    // Moving an entry moves its cell in row_values too.
    static const ResultColumn COLUMNS[] = {
        {"file", "文件名", LEFT, 260,
         [](const InvoiceRecord& r) {
             const std::string name = readable_name(r.file);
             if (r.other_files.empty()) return name;
             return name + "（另有 " + std::to_string(r.other_files.size()) + " 个文件）";
         }},
        {"no", "发票号码", CENTRE, 165, [](const InvoiceRecord& r) { return _or_placeholder(r.invoice_no); }},
        {"date", "开票日期", CENTRE, 85, [](const InvoiceRecord& r) { return _or_placeholder(r.date); }},
        {"buyer", "购买方", LEFT, 110, [](const InvoiceRecord& r) { return _or_placeholder(r.buyer); }},
        {"seller", "销售方", LEFT, 180, [](const InvoiceRecord& r) { return _or_placeholder(r.seller); }},
        {"nitems", "项目数", CENTRE, 55,
         [](const InvoiceRecord& r) {
             // An invoice without items shows the dash, not 0.
             return r.items.empty() ? std::string(PLACEHOLDER) : std::to_string(r.items.size());
         }},
        {"total", "价税合计", CENTRE, 90,
         [](const InvoiceRecord& r) { return r.total ? format_money(*r.total) : std::string(PLACEHOLDER); }},
        {"state", "状态", CENTRE, 70,
         [](const InvoiceRecord& r) -> std::string {
             // ok is asked first; merged_into matters just for a record that is not ok, and tells
             // a list page taken into its invoice from a page that was not recognised.
             return r.ok ? "成功" : r.merged_into.empty() ? "未识别" : "已并入发票";
         }},
        {"type", "类型", LEFT, 90, [](const InvoiceRecord& r) { return _or_placeholder(r.invoice_type); }},
        {"tax", "税额", CENTRE, 64,
         [](const InvoiceRecord& r) {
             // The 合计 row's tax is the invoice's 合计税额.
             const std::optional<double>& tax = r.figures.sum_row_tax;
             // The test is for presence, not for value: a tax of 0 is printed as an amount, and
             // the dash means that none was read.
             return tax ? format_money(*tax) : std::string(PLACEHOLDER);
         }},
    };
    return COLUMNS;
}

std::vector<std::string> row_values(const parser::InvoiceRecord& record) {
    std::vector<std::string> cells;
    for (const ResultColumn& column : result_columns()) cells.push_back(column.value(record));
    return cells;
}

}  // namespace tessavel::run
