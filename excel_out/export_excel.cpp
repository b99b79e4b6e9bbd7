#include "excel_out/export_excel.h"

#include <array>
#include <string_view>

#include "common/money.h"
#include "excel_out/sheet_columns.h"
#include "excel_out/workbook_reader.h"
#include "excel_out/workbook_writer.h"

namespace tessavel::excel_out {

namespace {

// Rows go to disk as they are finished, so memory stays flat however many records there are.
constexpr bool CONSTANT_MEMORY = true;

using parser::InvoiceRecord;

CellValue _amount(const std::optional<double>& value) {
    return value ? CellValue(*value) : CellValue();
}

double _item_sum(const InvoiceRecord& record) {
    double sum = 0;
    for (const parser::LineItem& item : record.items) sum += item.amount;
    return sum;
}

void _write_detail_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                        const std::vector<InvoiceRecord>& records) {
    write_header(writer, sheet, DETAIL_COLUMNS);
    int row = 1;
    for (const InvoiceRecord& record : records) {
        for (std::size_t i = 0; i < record.items.size(); ++i) {
            const parser::LineItem& item = record.items[i];
            const std::array<CellValue, DETAIL_COLUMNS.size()> values{
                record.file, record.invoice_no, record.date, record.buyer, record.seller,
                static_cast<double>(i + 1), item.name, item.qty, item.amount, _amount(record.total)};
            write_row(writer, sheet, row++, DETAIL_COLUMNS, values, RowKind::body, record.file);
        }
    }
    _autofit(writer, sheet, DETAIL_COLUMNS);
    writer.freeze_panes(sheet, 1, 0);
    writer.set_autofilter(sheet, 0, 0, row - 1, static_cast<int>(DETAIL_COLUMNS.size()) - 1);
}

// Returns the totals row's sum of the records' totals, rounded.
double _write_summary_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                            const std::vector<InvoiceRecord>& records) {
    write_header(writer, sheet, SUMMARY_COLUMNS);
    int row = 1;
    double item_count = 0;
    double items_total = 0;
    double grand_total = 0;
    for (const InvoiceRecord& record : records) {
        const double item_sum = _item_sum(record);
        const std::array<CellValue, SUMMARY_COLUMNS.size()> values{
            record.file, record.invoice_no, record.date, record.buyer, record.seller,
            static_cast<double>(record.items.size()), item_sum, _amount(record.total), record.reason};
        write_row(writer, sheet, row++, SUMMARY_COLUMNS, values, RowKind::body, record.file);
        item_count += static_cast<double>(record.items.size());
        items_total += item_sum;
        grand_total += record.total.value_or(0);
    }
    const double rounded_total = round2(grand_total);
    const std::array<CellValue, SUMMARY_COLUMNS.size()> totals{
        std::string_view("合计"), {}, {}, {}, {}, item_count, round2(items_total), rounded_total, {}};
    write_row(writer, sheet, row, SUMMARY_COLUMNS, totals, RowKind::total, "合计");
    _autofit(writer, sheet, SUMMARY_COLUMNS);
    writer.freeze_panes(sheet, 1, 0);
    writer.set_autofilter(sheet, 0, 0, row - 1, static_cast<int>(SUMMARY_COLUMNS.size()) - 1);
    return rounded_total;
}

}  // namespace

ExportInfo export_excel(const std::vector<InvoiceRecord>& records, const std::filesystem::path& out_path) {
    ExportInfo info;
    {
        WorkbookWriter writer(out_path, CONSTANT_MEMORY);
        lxw_worksheet* summary = writer.add_sheet(SUMMARY_SHEET);
        lxw_worksheet* detail = writer.add_sheet(DETAIL_SHEET);
        _write_detail_sheet(writer, detail, records);
        info.total = _write_summary_sheet(writer, summary, records);
        writer.activate(summary);
        writer.commit();
    }
    const WorkbookReader saved(out_path);
    info.tickets = saved.last_row_number(SUMMARY_SHEET) - 2;
    info.details = saved.last_row_number(DETAIL_SHEET) - 1;
    return info;
}

}  // namespace tessavel::excel_out
