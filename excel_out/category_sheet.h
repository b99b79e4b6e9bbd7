#pragma once
// 分类汇总: the records' sums by month of issue, by seller and by tax rate, the 专用发票 (whose
// tax the buyer deducts) apart from the other invoices. Plain values, no formulas; each
// section's 合计 is read back from the saved file and held against the sheets it sums.

#include <string_view>
#include <vector>

#include "excel_out/workbook_reader.h"
#include "excel_out/workbook_writer.h"
#include "parser/invoice_fields.h"

namespace tessavel::excel_out {

inline constexpr std::string_view BY_MONTH = "按开票月份（张）";
inline constexpr std::string_view BY_SELLER = "按销售方（张）";
inline constexpr std::string_view BY_RATE = "按税率（明细行）";
inline constexpr std::string_view SPECIAL_KIND = "专用发票（可抵扣）";
inline constexpr std::string_view OTHER_KIND = "其他发票";
inline constexpr std::string_view SUBTOTAL = "小计";
inline constexpr std::string_view SECTION_TOTAL = "合计";

/// Where a section's 合计 row was written (`row` counts from 0).
struct SectionTotal {
    std::string_view section;
    int row = 0;
};

/// Writes the sheet: a header, then for each section its groups of 专用发票 and their 小计, the
/// other invoices' groups and their 小计, and the section's 合计, a blank row between sections.
/// Months ascend (a record without a date last), sellers stand in the order they first appear,
/// rates descend (lines without a rate last). Gives the 合计 rows.
std::vector<SectionTotal> write_category_sheet(WorkbookWriter& writer, lxw_worksheet* sheet,
                                               const std::vector<parser::InvoiceRecord>& records);

/// Holds each section's 合计 in the saved file against the sheets it sums: the month and seller
/// sections against the `tickets` record rows of 票据汇总 (count, 合计金额, 合计税额, 价税合计), the
/// rate section against the `details` rows of 明细 (count, 项目金额, 税额, and their sum). Throws
/// ExcelError naming the first that differs.
void check_category_sums(const WorkbookReader& saved, const std::vector<SectionTotal>& totals, int tickets, int details);

}  // namespace tessavel::excel_out
