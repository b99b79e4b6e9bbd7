/*
 * Writes invoices and check findings into a workbook of four sheets, then reopens the saved file
 * to count its rows and test the category totals. The sheets are all added first and then filled
 * one after another, each from the top down. The writer lives in a block of its own, so it is gone
 * before the reader opens the same path. The row counts returned come from the saved file, the
 * grand total from the sums made while writing.
 */
#include "excel_out/export_excel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/money.h"
#include "common/readable_name.h"
#include "excel_out/category_sheet.h"
#include "excel_out/sheet_columns.h"
#include "excel_out/workbook_reader.h"
#include "excel_out/workbook_writer.h"
#include "parser/record_source.h"

namespace tessavel::excel_out {

namespace {

// Rows go to disk as they are finished, so memory stays flat however many records there are.
constexpr bool CONSTANT_MEMORY = true;

using parser::InvoiceRecord;

// A missing figure becomes a default cell value and not 0, so an unknown amount does not pass for
// a real zero.
CellValue _amount(const std::optional<double>& value) {
    return value ? CellValue(*value) : CellValue();
}

// Amounts before tax, left unrounded; an invoice without items gives 0.
double _item_sum(const InvoiceRecord& record) {
    double sum = 0;
    for (const parser::LineItem& item : record.items) sum += item.amount;
    return sum;
}

// In constant-memory mode a finished row cannot be touched again, so the sheet settings that
// refer to rows (the filter range) are made before the first row.
void _set_up_sheet(WorkbookWriter& writer, lxw_worksheet* sheet, std::span<const SheetColumn> columns,
                   int last_filter_row) {
    _autofit(writer, sheet, columns);
    writer.freeze_panes(sheet, 1, 0);
    // The range starts at the header in row 0, and both ends are inclusive, hence the minus 1 on
    // the column count. With no data rows it covers the header alone.
    writer.set_autofilter(sheet, 0, 0, last_filter_row, static_cast<int>(columns.size()) - 1);
    write_header(writer, sheet, columns);
}

void _write_detail_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                         const std::vector<InvoiceRecord>& records) {
    // Counted ahead because the set-up needs the last row: invoices with 2 and 3 items fill rows 1
    // to 5.
    std::size_t detail_rows = 0;
    for (const InvoiceRecord& record : records) detail_rows += record.items.size();
    _set_up_sheet(writer, sheet, DETAIL_COLUMNS, static_cast<int>(detail_rows));
    int row = 1;
    for (const InvoiceRecord& record : records) {
        const std::string file = readable_name(record.file);
        for (std::size_t i = 0; i < record.items.size(); ++i) {
            const parser::LineItem& item = record.items[i];
            // The values must follow the order of DETAIL_COLUMNS. Too many fail to compile, but
            // too few leave the last cells at their default, and swapped ones land under the wrong
            // heading unnoticed. The invoice's total repeats on each of its lines, so adding up
            // that column would count it several times.
            const std::array<CellValue, DETAIL_COLUMNS.size()> values{
                file, record.invoice_no, record.date, record.buyer, record.seller,
                static_cast<double>(i + 1), item.name, item.qty, item.amount, _amount(record.total),
                item.model, item.unit, _amount(item.unit_price), _amount(item.rate), _amount(item.tax),
                record.invoice_type, record.invoice_code};
            write_row(writer, sheet, row++, DETAIL_COLUMNS, values, RowKind::body, file);
        }
    }
}

// Returns the totals row's sum of the records' totals, rounded.
double _write_summary_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                            const std::vector<InvoiceRecord>& records) {
    // With 3 records the filter covers rows 0 to 3 and leaves out the totals in row 4, so they are
    // not filtered as if they were a record.
    _set_up_sheet(writer, sheet, SUMMARY_COLUMNS, static_cast<int>(records.size()));
    int row = 1;
    // The running sums stay unrounded until the totals row, so rounding errors of single invoices
    // do not pile up.
    double item_count = 0;
    double items_total = 0;
    double grand_total = 0;
    double amounts = 0;
    double taxes = 0;
    for (const InvoiceRecord& record : records) {
        const double item_sum = _item_sum(record);
        const std::string file = readable_name(record.file);
        const std::string source = parser::source_text(record.source);
        const std::string other_files = parser::sources_text(record.other_files);
        // The totals row's amount and tax are the invoice's 合计金额 and 合计税额.
        const parser::PageFigures& figures = record.figures;
        const std::array<CellValue, SUMMARY_COLUMNS.size()> values{
            file, record.invoice_no, record.date, record.buyer, record.seller,
            static_cast<double>(record.items.size()), item_sum, _amount(record.total), record.reason,
            record.invoice_type, record.invoice_code, _amount(figures.sum_row_amount), _amount(figures.sum_row_tax),
            record.buyer_tax_id, record.seller_tax_id, record.check_code, source, other_files};
        write_row(writer, sheet, row++, SUMMARY_COLUMNS, values, RowKind::body, file);
        item_count += static_cast<double>(record.items.size());
        items_total += item_sum;
        // A missing total, amount or tax adds nothing, just as it counts for zero in the category
        // sheet; the two sheets must agree on this for the check after saving to pass.
        grand_total += record.total.value_or(0);
        amounts += figures.sum_row_amount.value_or(0);
        taxes += figures.sum_row_tax.value_or(0);
    }
    // Rounded once for both the cell and the return value, so the caller reports the figure the
    // sheet shows.
    const double rounded_total = round2(grand_total);
    const std::array<CellValue, SUMMARY_COLUMNS.size()> totals{
        std::string_view("合计"), {}, {}, {}, {}, item_count, round2(items_total), rounded_total, {},
        {}, {}, round2(amounts), round2(taxes), {}, {}, {}, {}, {}};
    // Written even without records; export_excel counts on this row when it works out the number
    // of tickets.
    write_row(writer, sheet, row, SUMMARY_COLUMNS, totals, RowKind::total, "合计");
    return rounded_total;
}

// One row per finding; with none, the one row "全部通过".
void _write_check_sheet(WorkbookWriter& writer, lxw_worksheet* sheet, const std::vector<checks::Finding>& findings) {
    // An empty list still takes one data row, for the line saying that all passed.
    _set_up_sheet(writer, sheet, CHECK_COLUMNS, static_cast<int>(std::max<std::size_t>(findings.size(), 1)));
    if (findings.empty()) {
        const std::array<CellValue, CHECK_COLUMNS.size()> values{ALL_PASSED, {}, {}, {}};
        write_row(writer, sheet, 1, CHECK_COLUMNS, values, RowKind::body, ALL_PASSED);
        return;
    }
    int row = 1;
    for (const checks::Finding& finding : findings) {
        const std::string file = readable_name(finding.file);
        const std::array<CellValue, CHECK_COLUMNS.size()> values{file, finding.invoice_no,
                                                                 checks::check_title(finding.check), finding.note};
        write_row(writer, sheet, row++, CHECK_COLUMNS, values, RowKind::body, file);
    }
}

}  // namespace

ExportInfo export_excel(const std::vector<InvoiceRecord>& records, const std::vector<checks::Finding>& findings,
                        const std::filesystem::path& out_path) {
    ExportInfo info;
    std::vector<SectionTotal> section_totals;
    {
        WorkbookWriter writer(out_path, CONSTANT_MEMORY);
        // The order of these calls sets the order of the tabs; the order of filling below is
        // independent of it.
        lxw_worksheet* summary = writer.add_sheet(SUMMARY_SHEET);
        lxw_worksheet* detail = writer.add_sheet(DETAIL_SHEET);
        lxw_worksheet* category = writer.add_sheet(CATEGORY_SHEET);
        lxw_worksheet* check = writer.add_sheet(CHECK_SHEET);
        _write_detail_sheet(writer, detail, records);
        info.total = _write_summary_sheet(writer, summary, records);
        // This sheet gets no autofilter, so _set_up_sheet is not used, and write_category_sheet
        // writes the header itself.
        _autofit(writer, category, CATEGORY_COLUMNS);
        writer.freeze_panes(category, 1, 0);
        section_totals = write_category_sheet(writer, category, records);
        _write_check_sheet(writer, check, findings);
        writer.activate(summary);
        // The last step on the writer: the reader below needs the finished file at out_path.
        writer.commit();
    }
    const WorkbookReader saved(out_path);
    // Takes off the header and the totals row: 3 records end at row 5. The detail sheet has no
    // totals row, so only its header is taken off.
    info.tickets = saved.last_row_number(SUMMARY_SHEET) - 2;
    info.details = saved.last_row_number(DETAIL_SHEET) - 1;
    check_category_sums(saved, section_totals, info.tickets, info.details);
    return info;
}

}  // namespace tessavel::excel_out
