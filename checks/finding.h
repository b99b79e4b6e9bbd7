#pragma once
// What a check found on a record: never a change to it, only a line for the user to look at.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavel::checks {

/// The checks, in the order their findings are listed for one record.
enum class Check {
    total_vs_words,         ///< grand total and the amount in words differ
    total_from_words,       ///< the grand total was taken from the words, not the figures
    items_vs_sum_row,       ///< the items' amounts do not add up to the 合计 row
    line_tax_vs_rate,       ///< an item's tax is not its amount times its rate, to the cent
    line_taxes_vs_sum_row,  ///< the items' taxes do not add up to the 合计 row's tax
    amount_plus_tax,        ///< amount plus tax (合计金额 + 合计税额) is not the grand total
    air_charges_vs_total,   ///< an air itinerary's fare, charges and tax do not make its 合计
    qr_vs_page,             ///< the page's QR code and its printed fields differ (the code's were kept)
    xml_vs_page,            ///< the invoice XML its OFD carries and the page's drawing differ (the XML's were kept)
    reading_chosen,         ///< a figure was kept as another reading of it, which the page's other figures confirm
    goods_list_sum,         ///< the merged lists' items do not add up to their 总计
    goods_list_vs_sum_row,  ///< the merged lists' 总计 is not the invoice's 合计 row, their items read wrong too
    duplicate,              ///< the same invoice met earlier in the folder
    number_with_other_totals,  ///< the same number with another grand total elsewhere
    date_not_calendar,      ///< the issue date is no day of the calendar
    date_in_future,         ///< the issue date is after today
    date_before_2000,       ///< the issue date is before 2000
    buyer_is_seller,        ///< buyer and seller are one name
    tax_id_check_character, ///< an 18-character tax number whose check character fails
    zero_item_amount,       ///< an item of amount 0
    other_files,            ///< information: the invoice's other files, joined into its row
};

/// Whether a check's findings inform rather than warn (nothing to put right).
bool is_information(Check check);

/// The check's name as the 核对 sheet and the window show it (检查项).
std::string_view check_title(Check check);

struct Finding {
    std::size_t record = 0;  ///< position of the record in the sequence that was checked
    Check check = Check::total_vs_words;
    std::string file;        ///< the record's file
    std::string invoice_no;  ///< the record's invoice number
    std::string note;        ///< what exactly is wrong, with the figures (说明)
};

}  // namespace tessavel::checks
