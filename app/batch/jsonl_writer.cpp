#include "app/batch/jsonl_writer.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "common/error.h"
#include "common/file_system.h"
#include "common/json_text.h"
#include "common/readable_name.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"

namespace tessavel::batch {

namespace {

IoError _write_failure(const std::filesystem::path& path) {
    const std::error_code ec(errno != 0 ? errno : EIO, std::generic_category());
    return IoError("无法写入 JSONL 文件：" + path_to_utf8(path) + "（" + system_error_text(ec) + "）");
}

std::string _number_or_null(const std::optional<double>& value) { return value ? json_number(*value) : "null"; }

}  // namespace

std::string record_json(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings) {
    std::string checked;
    for (const checks::Finding& finding : findings) {
        if (!checked.empty()) checked += ",";
        checked += "{\"check\":" + json_string(std::string(checks::check_title(finding.check))) +
                   ",\"note\":" + json_string(finding.note) + "}";
    }
    std::string items;
    for (const parser::LineItem& item : record.items) {
        if (!items.empty()) items += ",";
        items += "{\"name\":" + json_string(item.name) + ",\"qty\":" + json_string(item.qty) +
                 ",\"amount\":" + json_number(item.amount) + ",\"spec\":" + json_string(item.spec) +
                 ",\"unit\":" + json_string(item.unit) + ",\"unit_price\":" + _number_or_null(item.unit_price) +
                 ",\"rate\":" + _number_or_null(item.rate) + ",\"tax\":" + _number_or_null(item.tax) + "}";
    }
    // The totals row's amount and tax are the invoice's 合计金额 and 合计税额.
    const parser::PageFigures& figures = record.figures;
    return "{\"file\":" + json_string(readable_name(record.file)) + ",\"invoice_no\":" + json_string(record.invoice_no) +
           ",\"date\":" + json_string(record.date) + ",\"buyer\":" + json_string(record.buyer) +
           ",\"seller\":" + json_string(record.seller) + ",\"total\":" + _number_or_null(record.total) + ",\"items\":[" +
           items + "],\"invoice_type\":" + json_string(record.invoice_type) +
           ",\"invoice_code\":" + json_string(record.invoice_code) +
           ",\"amount_without_tax\":" + _number_or_null(figures.sum_row_amount) + ",\"tax\":" + _number_or_null(figures.sum_row_tax) +
           ",\"buyer_tax_id\":" + json_string(record.buyer_tax_id) + ",\"seller_tax_id\":" + json_string(record.seller_tax_id) +
           ",\"check_code\":" + json_string(record.check_code) + ",\"ok\":" + (record.ok ? "true" : "false") +
           ",\"reason\":" + json_string(record.reason) + ",\"findings\":[" + checked + "]}";
}

namespace {

bool _is_device(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);  // /dev/stdout is a link to one
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

JsonlWriter::JsonlWriter(std::filesystem::path final_path)
    : final_path_(std::move(final_path)), direct_(_is_device(final_path_)) {
    if (direct_) {
        out_.open(final_path_, std::ios::binary | std::ios::out);
        if (!out_) throw _write_failure(final_path_);
        return;
    }
    temp_path_ = temp_path_beside(final_path_);
    out_.open(system_path(temp_path_), std::ios::binary | std::ios::trunc);
    if (!out_) throw _write_failure(final_path_);
}

JsonlWriter::~JsonlWriter() {
    if (committed_ || direct_) return;
    out_.close();
    remove_file(temp_path_);
}

void JsonlWriter::write(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings) {
    out_ << record_json(record, findings) << '\n';
    out_.flush();
    if (!out_) throw _write_failure(final_path_);
}

void JsonlWriter::commit() {
    out_.close();
    if (!out_) throw _write_failure(final_path_);
    if (!direct_) commit_temp_file(temp_path_, final_path_);
    committed_ = true;
}

}  // namespace tessavel::batch
