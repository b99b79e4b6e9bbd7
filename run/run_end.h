#pragma once
// The end of a run, the same for every front end: the lists of goods merged into their
// invoices, the checks, copies of the unrecognised images, the workbook and the lines of the
// closing message. The window shows the lines in a dialog, the batch command prints them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/finding.h"
#include "excel_out/export_excel.h"
#include "parser/invoice_fields.h"
#include "prepare/prepare.h"
#include "run/run_message.h"

namespace tessavel::run {

enum class RunEndKind {
    no_image,      ///< the work folder held no image: a warning, nothing written
    written,       ///< the workbook was written: an information
    write_failed   ///< the workbook could not be written: an error
};

struct RunEnd {
    RunEndKind kind = RunEndKind::no_image;
    std::vector<std::string> lines;  ///< the closing message, line by line
    int copies = 0;                  ///< images copied into the unrecognised folder by this run
};

/// What the end of a run made of its records.
struct RunClose {
    std::vector<std::size_t> changed;       ///< positions of the records the list merge or the join changed
    std::vector<checks::Finding> findings;  ///< the checks' findings on the merged records
    RunEnd end;
};

/// Copies the image of every unrecognised record (a list page merged into its invoice is not)
/// from `work` into its unrecognised
/// sub-folder, keeping times. Copies already there and copies that fail are skipped; returns
/// the number made. A sub-folder that cannot be created gives 0.
int copy_unrecognised(const std::filesystem::path& work, const std::vector<parser::InvoiceRecord>& records);

/// The findings of the checks on a run's records, against today's local date.
std::vector<checks::Finding> check_run(const std::vector<parser::InvoiceRecord>& records);

/// Writes the workbook of `work` from the records whose ok is true and the lists whose invoice
/// is not among them (is_unmatched_list), in order, but for those joined into another's row
/// (same_as), and the findings of their checks. Throws what the workbook writer throws.
excel_out::ExportInfo export_records(const std::vector<parser::InvoiceRecord>& records,
                                     const std::vector<checks::Finding>& findings, const std::filesystem::path& work);

/// The closing warning of a run whose work folder held no image.
std::vector<std::string> no_image_lines(const std::filesystem::path& work, const prepare::PrepareResult& prep);

/// The closing information of a run whose workbook was written; its last line counts the
/// findings of the checks when there are any.
std::vector<std::string> written_lines(const std::filesystem::path& work, const prepare::PrepareResult& prep,
                                       const std::vector<parser::InvoiceRecord>& records, int copies,
                                       const excel_out::ExportInfo& info, std::size_t findings);

/// "导出 Excel 失败：" followed by the failure's text.
std::string export_failure_text(const std::string& reason);

/// The files and lines of the end of a run over `work` with `img_n` images, their `records`
/// and the `findings` of their checks: nothing when there was no image; else the copies, then
/// the workbook (export_records) and the lines. A failure of the export becomes a
/// write_failed end with the error line; the copies stay.
RunEnd finish_run(const std::filesystem::path& work, const prepare::PrepareResult& prep, int img_n,
                  const std::vector<parser::InvoiceRecord>& records, const std::vector<checks::Finding>& findings);

/// The whole end of the run that `done` closes, over the `records` of its rows in order: the
/// lists of goods go into their invoices (in place, merge_goods_lists), the files of one
/// invoice into its row (join_invoice_copies), the records are checked (check_run), then
/// finish_run.
RunClose close_run(const DoneMessage& done, std::vector<parser::InvoiceRecord>& records);

}  // namespace tessavel::run
