#pragma once
// The list of goods the national tax system prints for a VAT invoice of many lines
// (销售货物或者提供应税劳务、服务清单): an A4 page with the invoice's code and number, the
// parties, a ruled table of numbered lines, 小计 on every page, 折扣 and 总计 on the last, then
// 备注 and the issue date.

#include "canvas.h"
#include "sample_data.h"

namespace samples {

inline constexpr double NATIONAL_LIST_WIDTH_MM = 210;
inline constexpr double NATIONAL_LIST_HEIGHT_MM = 297;

/// How one list is printed; the pages of one list share it.
struct ListLook {
    QString invoice_kind = QStringLiteral("增值税电子普通发票");  ///< named in "所属…代码"
    bool older_name_heading = false;  ///< "货物（劳务）名称" instead of "项目名称"
    bool yen_on_sums = true;          ///< the 小计 and 总计 figures printed with ¥
};

/// Page `page` of `pages` of the list of `doc`: its lines [first, first + count), numbered
/// from first + 1.
void paint_national_list(Canvas& c, const Document& doc, const ListLook& look, int first, int count, int page,
                         int pages);

}  // namespace samples
