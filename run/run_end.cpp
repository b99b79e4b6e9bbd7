/*
 * Closes a run after its last message: it changes the records in place, then writes the files and
 * words the result. close_run leads, and its order matters: goods lists are merged, copies of one
 * invoice are joined, the records are checked, and finish_run comes last, so that the findings and
 * the workbook describe the same final records. finish_run copies the unrecognised images before
 * it tries the workbook, and a failed export is returned as a kind of end with its text, not
 * thrown. The functions share no state beyond their arguments; the two path helpers keep the
 * folder and workbook names the same wherever they are used.
 */
#include "run/run_end.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "checks/check_records.h"
#include "common/file_system.h"
#include "common/fixed_names.h"
#include "common/money.h"
#include "common/readable_name.h"
#include "common/safe_write.h"
#include "common/utf8_path.h"
#include "run/goods_list_merge.h"
#include "run/invoice_copies.h"
#include "run/status_texts.h"
#include "excel_out/sheet_columns.h"
#include "prepare/zip/zip_extract.h"

namespace tessavel::run {

namespace {

std::filesystem::path _unknown_dir_of(const std::filesystem::path& work) {
    return work / path_from_utf8(UNKNOWN_DIR);
}

std::filesystem::path _workbook_of(const std::filesystem::path& work) {
    return work / path_from_utf8(OUT_XLSX);
}

}  // namespace

int copy_unrecognised(const std::filesystem::path& work, const std::vector<parser::InvoiceRecord>& records) {
    // Looked for first, so that a run with nothing unrecognised leaves no empty sub-folder behind.
    const bool any = std::any_of(records.begin(), records.end(), is_unrecognised);
    if (!any) return 0;
    const std::filesystem::path target_dir = _unknown_dir_of(work);
    std::error_code ec;
    create_folders(target_dir, ec);
    // A sub-folder that cannot be made does not stop the end of the run: finish_run goes on to the
    // workbook with 0 copies.
    if (ec) return 0;
    int copies = 0;
    for (const parser::InvoiceRecord& record : records) {
        if (!is_unrecognised(record)) continue;
        // Built from file, the name inside the work folder, and not from source.file, which for a
        // rendered page names the document it came from.
        const std::filesystem::path source = work / path_from_utf8(record.file);
        if (!entry_exists(source)) continue;
        try {
            // A copy left by an earlier run is not replaced and not counted, so a second run over
            // the same folder can report 0 copies while the images are there.
            if (copy_unless_exists(source, target_dir / path_from_utf8(record.file))) ++copies;
        } catch (const std::exception&) {
            // A copy that fails is skipped; the count says how many were made.
        }
    }
    return copies;
}

std::vector<checks::Finding> check_run(const std::vector<parser::InvoiceRecord>& records) {
    return checks::check_records(records, checks::today_local());
}

excel_out::ExportInfo export_records(const std::vector<parser::InvoiceRecord>& records,
                                     const std::vector<checks::Finding>& findings, const std::filesystem::path& work) {
    std::vector<parser::InvoiceRecord> recognised;
    // A file joined into its invoice's row is named in that row, not given one of its own; a
    // list whose invoice is not in the folder is written with its lines.
    std::copy_if(records.begin(), records.end(), std::back_inserter(recognised),
                 [](const auto& r) { return (r.ok || is_unmatched_list(r)) && r.same_as.empty(); });
    return excel_out::export_excel(recognised, findings, _workbook_of(work));
}

std::vector<std::string> no_image_lines(const std::filesystem::path& work, const prepare::PrepareResult& prep) {
    std::vector<std::string> lines{"没有可识别的图片文件。"};
    if (!prep.failed.empty()) {
        lines.emplace_back();
        lines.push_back("以下文件未能转换（已归入「" + std::string(UNKNOWN_DIR) + "」）：");
        for (const prepare::FailedFile& f : prep.failed) lines.push_back("  · " + readable_name(f.name) + "（" + f.reason + "）");
    }
    // Without a new folder the work folder is the chosen one, which the user already knows, so it
    // is named just when one was made.
    if (prep.new_dir) {
        lines.emplace_back();
        lines.push_back("工作目录：" + path_to_utf8(work));
    }
    return lines;
}

std::vector<std::string> written_lines(const std::filesystem::path& work, const prepare::PrepareResult& prep,
                                       const std::vector<parser::InvoiceRecord>& records, int copies,
                                       const excel_out::ExportInfo& info, std::size_t findings) {
    const auto unrecognised = std::count_if(records.begin(), records.end(), is_unrecognised);
    // Records joined into another were ok when they were joined and still count here. An invoice
    // read from a PDF and an XML gives 2 recognised, and the note below says that 1 of them was
    // joined.
    const auto recognised = std::count_if(records.begin(), records.end(), [](const auto& r) { return r.ok; });
    const int merged = merged_list_pages(records);
    std::string merged_note = merged > 0 ? "（清单 " + std::to_string(merged) + " 页已并入发票）" : "";
    const auto joined = std::count_if(records.begin(), records.end(), [](const auto& r) { return !r.same_as.empty(); });
    if (joined > 0) merged_note += "（同一发票的其他文件 " + std::to_string(joined) + " 个已并入其行）";
    std::vector<std::string> lines{"识别完成：成功 " + std::to_string(recognised) + " 张" + merged_note + "，未识别 " +
                                   std::to_string(unrecognised) + " 张（已复制到「" + std::string(UNKNOWN_DIR) +
                                   "」文件夹 " + std::to_string(copies) + " 张）。"};
    // prep_summary is empty exactly when no new folder was made, so this test also decides whether
    // the work folder is named.
    const std::string prep_line = prep_summary(prep);
    if (!prep_line.empty()) {
        lines.emplace_back();
        lines.push_back("PDF 预处理：" + prep_line);
        lines.push_back("工作目录：" + path_to_utf8(work));
    }
    // Kept apart from the block above, so failed conversions are told even when there is no
    // summary line.
    if (!prep.failed.empty()) {
        std::string pairs;
        for (const prepare::FailedFile& f : prep.failed) {
            if (!pairs.empty()) pairs += "；";
            pairs += readable_name(f.name) + "（" + f.reason + "）";
        }
        lines.push_back("转换失败：" + pairs);
    }
    lines.emplace_back();
    lines.push_back("Excel 已生成：" + path_to_utf8(_workbook_of(work)));
    lines.push_back("票据 " + std::to_string(info.tickets) + " 张 / 明细 " + std::to_string(info.details) +
                    " 行 / 价税合计 ¥" + format_money(info.total));
    if (findings > 0) {
        lines.push_back("核对提示 " + std::to_string(findings) + " 条，见「" + std::string(excel_out::CHECK_SHEET) +
                        "」工作表");
    }
    return lines;
}

std::string export_failure_text(const std::string& reason) {
    return "导出 Excel 失败：" + reason;
}

RunEnd finish_run(const std::filesystem::path& work, const prepare::PrepareResult& prep, int img_n,
                  const std::vector<parser::InvoiceRecord>& records, const std::vector<checks::Finding>& findings) {
    // The count comes from DoneMessage and includes XML invoices: a folder with one XML and no
    // image has 1 here and still gets its workbook.
    if (img_n == 0) return {RunEndKind::no_image, no_image_lines(work, prep), 0};
    // Done before the try block, so the number of copies is known to both ends below and a failed
    // export still reports it.
    const int copies = copy_unrecognised(work, records);
    try {
        const excel_out::ExportInfo info = export_records(records, findings, work);
        return {RunEndKind::written, written_lines(work, prep, records, copies, info, findings.size()), copies};
    } catch (const std::exception& e) {
        return {RunEndKind::write_failed, {export_failure_text(e.what())}, copies};
    }
}

// done.prep must be set, as it is dereferenced without a test. The positions in the result index
// this same vector, so the caller must keep the order of its rows.
RunClose close_run(const DoneMessage& done, std::vector<parser::InvoiceRecord>& records) {
    RunClose close;
    // The checks and the workbook see the invoices with their lists in them.
    close.changed = merge_goods_lists(records);
    // The user's files stand in the chosen folder, above the work folder when one was made.
    const std::filesystem::path folder = done.prep->new_dir ? done.work.parent_path() : done.work;
    // An empty path means that no zip was unpacked; the join then skips this place and looks for
    // the user's files in the chosen folder alone.
    const std::filesystem::path zip_members =
        done.prep->zip_count > 0 ? done.work / path_from_utf8(prepare::ZIP_DIR) : std::filesystem::path();
    const std::vector<std::size_t> joined = join_invoice_copies(records, folder, zip_members);
    close.changed.insert(close.changed.end(), joined.begin(), joined.end());
    // One invoice can be changed by both steps, and unique drops equal neighbours alone, hence the
    // sort. From 1, 4 by the merge and 1, 3 by the join comes 1, 1, 3, 4 and then 1, 3, 4.
    std::sort(close.changed.begin(), close.changed.end());
    close.changed.erase(std::unique(close.changed.begin(), close.changed.end()), close.changed.end());
    // Runs after the join so that the checks see same_as and other_files as they will stay, and
    // before finish_run, which hands the findings to the workbook.
    close.findings = check_run(records);
    close.end = finish_run(done.work, *done.prep, done.n, records, close.findings);
    return close;
}

}  // namespace tessavel::run
