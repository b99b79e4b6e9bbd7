#pragma once
// The columns of the sheets, as one table per sheet that the row writer walks. The columns the
// workbook has always had come first, in their order, under their names: people's formulas and
// macros point at them; the later ones follow them.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "excel_out/styles.h"
#include "excel_out/workbook_writer.h"

namespace tessavel::excel_out {

inline constexpr std::string_view SUMMARY_SHEET = "票据汇总";
inline constexpr std::string_view DETAIL_SHEET = "明细";
inline constexpr std::string_view CATEGORY_SHEET = "分类汇总";
inline constexpr std::string_view CHECK_SHEET = "核对";
/// The 核对 sheet's one row when the checks found nothing.
inline constexpr std::string_view ALL_PASSED = "全部通过";

enum class CellKind { text, integer, number };

struct SheetColumn {
    std::string_view header;
    double width = 0;                ///< in character-width units
    CellKind kind = CellKind::text;
    std::string_view number_format;  ///< set on every row below the header; empty: General
};

inline constexpr std::array<SheetColumn, 17> DETAIL_COLUMNS{{
    {"文件名", 40, CellKind::text, {}},
    {"发票号码", 24, CellKind::text, {}},
    {"开票日期", 12, CellKind::text, {}},
    {"购买方", 14, CellKind::text, {}},
    {"销售方", 26, CellKind::text, {}},
    {"序号", 6, CellKind::integer, {}},
    {"项目名称", 42, CellKind::text, {}},
    {"数量", 10, CellKind::text, {}},
    {"项目金额", 12, CellKind::number, MONEY},
    {"价税合计(票)", 13, CellKind::number, MONEY},
    {"规格型号", 16, CellKind::text, {}},
    {"单位", 6, CellKind::text, {}},
    {"单价", 12, CellKind::number, UNIT_PRICE},
    {"税率", 8, CellKind::number, PERCENT},
    {"税额", 12, CellKind::number, MONEY},
    {"发票类型", 26, CellKind::text, {}},
    {"发票代码", 14, CellKind::text, {}},
}};

inline constexpr std::array<SheetColumn, 18> SUMMARY_COLUMNS{{
    {"文件名", 40, CellKind::text, {}},
    {"发票号码", 24, CellKind::text, {}},
    {"开票日期", 12, CellKind::text, {}},
    {"购买方", 14, CellKind::text, {}},
    {"销售方", 26, CellKind::text, {}},
    {"项目数", 8, CellKind::integer, {}},
    {"项目金额合计", 13, CellKind::number, MONEY},
    {"价税合计", 13, CellKind::number, MONEY},
    {"备注", 28, CellKind::text, {}},
    {"发票类型", 26, CellKind::text, {}},
    {"发票代码", 14, CellKind::text, {}},
    {"合计金额", 13, CellKind::number, MONEY},
    {"合计税额", 12, CellKind::number, MONEY},
    {"购买方纳税人识别号", 22, CellKind::text, {}},
    {"销售方纳税人识别号", 22, CellKind::text, {}},
    {"校验码", 24, CellKind::text, {}},
    {"来源", 30, CellKind::text, {}},
    {"同票文件", 40, CellKind::text, {}},
}};

/// 分类汇总: one row per group of a section (by month, seller or rate) and kind of invoice.
inline constexpr std::array<SheetColumn, 7> CATEGORY_COLUMNS{{
    {"分类", 16, CellKind::text, {}},
    {"票种", 18, CellKind::text, {}},
    {"分组", 30, CellKind::text, {}},
    {"数量", 8, CellKind::integer, {}},
    {"合计金额", 14, CellKind::number, MONEY},
    {"合计税额", 13, CellKind::number, MONEY},
    {"价税合计", 14, CellKind::number, MONEY},
}};

inline constexpr std::array<SheetColumn, 4> CHECK_COLUMNS{{
    {"文件名", 40, CellKind::text, {}},
    {"发票号码", 24, CellKind::text, {}},
    {"检查项", 24, CellKind::text, {}},
    {"说明", 70, CellKind::text, {}},
}};

template <std::size_t N>
constexpr std::array<std::string_view, N> _headers_of(const std::array<SheetColumn, N>& columns) {
    std::array<std::string_view, N> headers{};
    for (std::size_t i = 0; i < N; ++i) headers[i] = columns[i].header;
    return headers;
}

inline constexpr auto SUMMARY_HEADERS = _headers_of(SUMMARY_COLUMNS);
inline constexpr auto DETAIL_HEADERS = _headers_of(DETAIL_COLUMNS);
inline constexpr auto CATEGORY_HEADERS = _headers_of(CATEGORY_COLUMNS);
inline constexpr auto CHECK_HEADERS = _headers_of(CHECK_COLUMNS);

/// The position (0 is A) of the column headed `header`; -1 when the table has none.
template <std::size_t N>
constexpr int column_of(const std::array<SheetColumn, N>& columns, std::string_view header) {
    for (std::size_t i = 0; i < N; ++i) {
        if (columns[i].header == header) return static_cast<int>(i);
    }
    return -1;
}

/// The number format of a rate (a fraction of 1): PERCENT for a whole percent, else PERCENT_TENTHS.
std::string_view percent_format(double rate);

/// Writes one row (`row` counts from 0), one value per column, each cell styled for the row's
/// kind and, below the header, given its column's number format (a rate with a fraction of a
/// percent, 1.5 %, shows its tenth). `file` names the record in error messages.
void write_row(WorkbookWriter& writer, lxw_worksheet* sheet, int row,
               std::span<const SheetColumn> columns, std::span<const CellValue> values,
               RowKind kind, std::string_view file);

/// Writes the header row.
void write_header(WorkbookWriter& writer, lxw_worksheet* sheet, std::span<const SheetColumn> columns);

/// Sets the fixed column widths of the table; contents are not measured.
void _autofit(WorkbookWriter& writer, lxw_worksheet* sheet, std::span<const SheetColumn> columns);

}  // namespace tessavel::excel_out
