#pragma once
// The words printed on Chinese invoices and fee receipts that the finders look for.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tessavel::parser {

// Numbers.
inline constexpr std::string_view INVOICE_NO_LABEL = "发票号码";
inline constexpr std::string_view RECEIPT_NO_LABEL = "票据号码";
inline constexpr std::string_view INVOICE_CODE_LABEL = "发票代码";
inline constexpr std::string_view RECEIPT_CODE_LABEL = "票据代码";
inline constexpr std::string_view CHECK_CODE_LABEL = "校验码";
/// The tax number's labels; the fully electronic forms print both, "统一社会信用代码/纳税人识别号".
inline constexpr std::array<std::string_view, 2> TAX_ID_LABELS = {"统一社会信用代码", "纳税人识别号"};

// Parties.
inline constexpr std::string_view BUYER_LABEL = "购买方";
inline constexpr std::string_view PAYER_LABEL = "交款人";
/// The receiving unit of a fee receipt, its seller.
inline constexpr std::string_view PAYEE_LABEL = "收款单位";
inline constexpr std::array<std::string_view, 2> SELLER_LABELS = {"销售方信息", "销售方名称"};
/// The party words a tax number's own label may begin with ("交款人统一社会信用代码").
inline constexpr std::array<std::string_view, 2> BUYER_WORDS = {BUYER_LABEL, PAYER_LABEL};
inline constexpr std::array<std::string_view, 2> SELLER_WORDS = {"销售方", PAYEE_LABEL};
inline constexpr std::string_view NAME_LABEL = "名称";
/// Lines holding "称" and a colon that are bank, account, address, telephone or tax-number
/// lines, not names.
inline constexpr std::array<std::string_view, 7> NOT_NAME_ROW = {
    "开户", "账号", "地址", "电话", "信用代码", "识别号", "银行"};

// Grand total: "合计", "价税合计", "金额合计", also letter-spaced ("合　计").
inline constexpr std::string_view TOTAL_ROW_WORD = "合计";
/// "合" or "计" standing alone where "合　　计" is printed: its other half lost on a photo.
inline constexpr std::string_view TOTAL_ROW_FIRST_HALF = "合";
inline constexpr std::string_view TOTAL_ROW_SECOND_HALF = "计";

// Item table headings, read as the form's words are (parser/label_match.h). Older VAT invoices
// head the name column "货物或应税劳务、服务名称", or "货物或应税劳务名称"; read whole, the long
// heading is still found with a few of its characters misread ("历物域应税劳务、服务名称").
inline constexpr std::array<std::string_view, 6> NAME_HEADINGS = {
    "项目名称", "货物或服务名称", "收费项目", "货物或应税劳务", "货物或应税劳务、服务名称",
    "货物（劳务）名称"};
/// The lists of goods number their lines.
inline constexpr std::array<std::string_view, 1> SEQ_HEADINGS = {"序号"};
inline constexpr std::array<std::string_view, 1> MODEL_HEADINGS = {"规格型号"};
inline constexpr std::array<std::string_view, 1> UNIT_HEADINGS = {"单位"};
inline constexpr std::array<std::string_view, 1> QTY_HEADINGS = {"数量"};
/// Fee receipts head the unit price "标准" (收费标准).
inline constexpr std::array<std::string_view, 2> UNIT_PRICE_HEADINGS = {"单价", "标准"};
inline constexpr std::array<std::string_view, 1> AMOUNT_HEADINGS = {"金额"};
/// "税率", "税率/征收率".
inline constexpr std::array<std::string_view, 1> RATE_HEADINGS = {"税率"};
inline constexpr std::array<std::string_view, 1> TAX_HEADINGS = {"税额"};
/// Headings of the columns beside the amount's, which a misread amount heading is not.
inline constexpr std::array<std::string_view, 4> NOT_AMOUNT_COLUMN = {"税", "率", "数量", "单价"};
/// Headings of the columns beside the rate's and the tax's (the amount, the remarks of receipts),
/// which a misread rate or tax heading is not.
inline constexpr std::array<std::string_view, 2> NOT_RATE_COLUMN = {"额", "备注"};
inline constexpr std::array<std::string_view, 3> NOT_TAX_COLUMN = {"率", "金额", "备注"};
/// "金额" in the totals ("价税合计", "金额合计", "（小写）") heads no column.
inline constexpr std::array<std::string_view, 4> NOT_AMOUNT_HEADING = {"价税", "大写", "小写", "合计"};

/// A short name heading some receipts print ("项目 金额 项目 金额"), read only as a box of its own.
inline constexpr std::string_view SHORT_NAME_HEADING = "项目";
/// Headings of the columns after the quantity's, which a misread quantity heading ("量") is not.
inline constexpr std::array<std::string_view, 5> NOT_QTY_COLUMN = {"价", "额", "标准", "率", "备注"};
/// Nor is the rest of the name heading, read apart from it, the model column's.
inline constexpr std::array<std::string_view, 1> NOT_MODEL_COLUMN = {"名称"};

/// Totals that end the item table, read with whitespace removed ("合　计" is "合计").
inline constexpr std::array<std::string_view, 2> TABLE_END_WORDS = {"合计", "小计"};

template <std::size_t... N>
constexpr std::array<std::string_view, (N + ...)> _joined_words(const std::array<std::string_view, N>&... lists) {
    std::array<std::string_view, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(lists.begin(), lists.end(), all.begin() + at), at += lists.size()), ...);
    return all;
}

/// Every word of the item table's heading row and of its totals row: a place that reads as well
/// as one of them is not a misreading of another.
inline constexpr auto TABLE_WORDS = _joined_words(NAME_HEADINGS, SEQ_HEADINGS, MODEL_HEADINGS, UNIT_HEADINGS, QTY_HEADINGS,
                                                  UNIT_PRICE_HEADINGS, AMOUNT_HEADINGS, RATE_HEADINGS, TAX_HEADINGS,
                                                  TABLE_END_WORDS);

/// The labels of the page's numbers, each a rival of the others.
inline constexpr std::array<std::string_view, 4> NUMBER_LABELS = {INVOICE_NO_LABEL, RECEIPT_NO_LABEL,
                                                                  INVOICE_CODE_LABEL, RECEIPT_CODE_LABEL};

/// The older VAT form's area of cipher lines, printed beside the buyer, which no field reads.
inline constexpr std::string_view CIPHER_AREA_LABEL = "密码区";
// Labels of a form's areas, printed beside, above or below the item table (the vertical margin
// labels one character to a box), which no item name and no party holds.
inline constexpr std::array<std::string_view, 9> AREA_LABELS = {
    "购买方", "销售方", CIPHER_AREA_LABEL, "机器编号", "校验码", "备注", "开票日期", "发票联", "抵扣联"};
/// Seals stamped over a form: the whole seal's words, or the words a seal ends with.
inline constexpr std::array<std::string_view, 5> SEAL_WORDS = {
    "财务专用章", "发票专用章", "票据专用章", "结算专用章", "全国统一发票监制章"};
/// Ends of a seal's text that must be read exactly: three characters misread once name other things.
inline constexpr std::array<std::string_view, 2> SEAL_ENDS = {"专用章", "监制章"};
/// The signature lines under a form.
inline constexpr std::array<std::string_view, 6> SIGNATURE_LABELS = {
    "收款人", "复核人", "开票人", "经办人", "审核人", "复核"};

}  // namespace tessavel::parser
