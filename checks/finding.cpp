/*
 * Gives each check its display title and tells information from warnings. Titles are string
 * literals, so the returned views stay valid for the whole run.
 */
#include "checks/finding.h"

namespace tessavel::checks {

std::string_view check_title(Check check) {
    // Without a default label, compilers can warn when a new Check has no title here.
    switch (check) {
    case Check::total_vs_words: return "价税合计与大写不符";
    case Check::total_from_words: return "价税合计取自大写";
    case Check::items_vs_sum_row: return "明细与合计行不符";
    case Check::line_taxes_vs_sum_row: return "明细税额与合计行不符";
    case Check::line_tax_vs_rate: return "明细税额与税率不符";
    case Check::amount_plus_tax: return "金额加税额与价税合计不符";
    case Check::air_charges_vs_total: return "票价、税费与合计不符";
    case Check::qr_vs_page: return "二维码与票面不符";
    case Check::xml_vs_page: return "XML 与票面不符";
    case Check::reading_chosen: return "金额按票面互证取值";
    case Check::goods_list_sum: return "销货清单明细与总计不符";
    case Check::goods_list_vs_sum_row: return "销货清单总计与发票合计不符";
    case Check::duplicate: return "重复发票";
    case Check::number_with_other_totals: return "同号发票金额不同";
    case Check::date_not_calendar: return "开票日期无效";
    case Check::date_in_future: return "开票日期晚于今天";
    case Check::date_before_2000: return "开票日期早于 2000 年";
    case Check::buyer_is_seller: return "购买方与销售方相同";
    case Check::tax_id_check_character: return "纳税人识别号校验位不符";
    case Check::zero_item_amount: return "明细金额为 0";
    case Check::other_files: return "同一发票的其他文件";
    }
    // Reached only by a value that matches no case, which then shows an empty title.
    return "";
}

// Every other check counts as a warning, and so will a new one unless it is added here.
bool is_information(Check check) { return check == Check::other_files; }

}  // namespace tessavel::checks
