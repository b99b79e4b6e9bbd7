/*
 * Turns records and their findings into lines of JSON and puts the finished file in place in one
 * step. The constructor settles where the bytes go: straight to a device, or to a temporary file
 * beside the end of the target's links. write() then adds a line per record, and commit() closes
 * the stream and renames the temporary file onto the target. A writer destroyed without commit()
 * removes its temporary file, so an earlier file under the final name survives a run that failed.
 */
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

IoError _refusal(const std::filesystem::path& path, const std::string& why) {
    return IoError("无法写入 JSONL 文件：" + readable_name(path_to_utf8(path)) + "（" + why + "）");
}

IoError _write_failure(const std::filesystem::path& path) {
    // A stream reports failure without a reason, so the reason is taken from errno; zero would
    // read as success, and EIO stands in for it.
    const std::error_code ec(errno != 0 ? errno : EIO, std::generic_category());
    return _refusal(path, system_error_text(ec));
}

std::string _number_or_null(const std::optional<double>& value) { return value ? json_number(*value) : "null"; }

}  // namespace

std::string record_json(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings) {
    std::string checked;
    for (const checks::Finding& finding : findings) {
        // Each object added is non-empty, so an empty string means this is the first one and needs
        // no comma. The items below are joined the same way.
        if (!checked.empty()) checked += ",";
        checked += "{\"check\":" + json_string(std::string(checks::check_title(finding.check))) +
                   ",\"note\":" + json_string(finding.note) + "}";
    }
    std::string items;
    for (const parser::LineItem& item : record.items) {
        if (!items.empty()) items += ",";
        items += "{\"name\":" + json_string(item.name) + ",\"qty\":" + json_string(item.qty) +
                 ",\"amount\":" + json_number(item.amount) + ",\"model\":" + json_string(item.model) +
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

namespace fs = std::filesystem;

// The system's own bound on links followed in one path.
constexpr int MAX_LINKS = 40;

// The file a write to `path` reaches: at the end of its links, followed one by one (a link that
// leads nowhere gives the file it names, which the write then makes).
fs::path _through_links(const fs::path& path) {
    fs::path at = path;
    // The pass count allows one look more than there are links: a chain of 40 links is followed on
    // passes 0 to 39, and pass 40 finds the file at its end. A 41st link is refused, which also
    // ends a loop of links.
    for (int links = 0; links <= MAX_LINKS; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(system_path(at), ec)) || ec) return at;
        const fs::path to = fs::read_symlink(system_path(at), ec);
        if (ec) throw _refusal(path, system_error_text(ec));
        // A relative link counts from the directory that holds it, not from the working directory:
        // /a/out leading to b/x gives /a/b/x.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    throw _refusal(path, system_error_text(std::make_error_code(std::errc::too_many_symbolic_link_levels)));
}

// Whether the file at `path` would stand in `folder` or below it, however either is written.
bool _inside(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // The target need not exist yet: weakly_canonical resolves the part of the path that does and
    // appends the rest.
    const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    for (fs::path dir = real.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        // Compares the directories themselves rather than their spelling, so another route to the
        // same folder is recognised.
        if (fs::equivalent(system_path(dir), system_path(folder), ec)) return true;
        // The root is its own parent; without this the climb would not end.
        if (dir == dir.parent_path()) break;
    }
    return false;
}

bool _is_device(const fs::path& path) {
    std::error_code ec;
    // A file that does not exist yet is no device, so a new target takes the temporary-file route.
    const auto status = fs::status(path, ec);  // /dev/stdout is a link to one
    return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

}  // namespace

// direct_ is worked out from final_path_, not from the parameter, which has been moved from by
// then; this needs final_path_ to stay declared first in the class.
JsonlWriter::JsonlWriter(std::filesystem::path final_path, const std::filesystem::path& chosen_folder)
    : final_path_(std::move(final_path)), direct_(_is_device(final_path_)) {
    // Refused before any work: a run would end with nowhere to put its lines, or with an input
    // of the folder overwritten.
    if (entry_kind(final_path_) == EntryKind::folder) throw _refusal(final_path_, "这是一个文件夹");
    if (direct_) {
        out_.open(system_path(final_path_), std::ios::binary | std::ios::out);
        if (!out_) throw _write_failure(final_path_);
        return;
    }
    target_ = _through_links(final_path_);
    // Checked before the clean-up below, so a refused target leaves the chosen folder as it was.
    if (_inside(target_, chosen_folder)) throw _refusal(final_path_, "它在要识别的文件夹里，请写到别处");
    const fs::path folder = target_.parent_path();
    // A bare file name such as out.jsonl has an empty parent path, which here means the working
    // directory.
    remove_stale_temp_files(folder.empty() ? fs::path(".") : folder);
    temp_path_ = temp_path_beside(target_);
    out_.open(system_path(temp_path_), std::ios::binary | std::ios::trunc);
    if (!out_) throw _write_failure(final_path_);
}

JsonlWriter::~JsonlWriter() {
    if (committed_ || direct_) return;
    // Closed before removal because Windows does not ordinarily delete a file that is still open.
    out_.close();
    remove_file(temp_path_);
}

void JsonlWriter::write(const parser::InvoiceRecord& record, std::span<const checks::Finding> findings) {
    out_ << record_json(record, findings) << '\n';
    // Flushed line by line, so a full disk shows at the record that hit it and a reader on a pipe
    // gets each line at once.
    out_.flush();
    if (!out_) throw _write_failure(final_path_);
}

void JsonlWriter::commit() {
    out_.close();
    // close() writes out what is still buffered, so its result has to be checked before the rename
    // puts the file in place.
    if (!out_) throw _write_failure(final_path_);
    if (!direct_) commit_temp_file(temp_path_, target_);
    // Set last: if the rename throws, the destructor still removes the temporary file.
    committed_ = true;
}

}  // namespace tessavel::batch
