/*
 * Builds the display strings of a run from plain values and keeps no state between calls. Long
 * names and stage texts are cut by code points, so a cut never splits a multi-byte character. In a
 * result row, missing values show a dash.
 */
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

std::string prep_status(const pdf_convert::PrepareResult& prep, int n) {
    // Reused pages count like freshly rendered ones: 3 rendered and 2 reused show 5.
    if (prep.new_dir) return "PDF 已转 " + std::to_string(prep.rendered + prep.reused) + " 页，开始识别…";
    return "0/" + std::to_string(n);
}

std::string progress_status(int i, int n, std::string_view name) {
    return std::to_string(i) + "/" + std::to_string(n) + "  " + first_code_points(readable_name(name), 24);
}

// ok is tested before merged_into, so a record that is ok shows 成功 even if merged_into is set.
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
