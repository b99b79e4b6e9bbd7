#pragma once
// Why a page is not a recognised invoice: the reason texts of the record, in one place for the
// parser that sets them and the run that merges lists of goods.

#include <string_view>

namespace tessavel::parser {

inline constexpr std::string_view OCR_FAILED = "OCR 失败: ";
inline constexpr std::string_view NO_TEXT = "未检出文字";
inline constexpr std::string_view NO_INVOICE_NO = "未识别出发票号码";
inline constexpr std::string_view NO_TOTAL = "未识别出价税合计";
inline constexpr std::string_view NO_ITEMS = "未识别出明细项目";
/// A 销货清单 page while no invoice of the run has taken its items.
inline constexpr std::string_view GOODS_LIST_UNMATCHED = "销货清单：未找到对应发票";

}  // namespace tessavel::parser
