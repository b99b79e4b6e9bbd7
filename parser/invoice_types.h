#pragma once
// The kinds of invoice and receipt a record names in 发票类型, as the forms title themselves.

#include <string_view>

namespace tessavel::parser {

inline constexpr std::string_view VAT_SPECIAL = "增值税专用发票";
inline constexpr std::string_view VAT_ORDINARY = "增值税普通发票";
inline constexpr std::string_view VAT_E_ORDINARY = "增值税电子普通发票";
inline constexpr std::string_view VAT_E_SPECIAL = "增值税电子专用发票";
inline constexpr std::string_view DIGITAL_SPECIAL = "电子发票（增值税专用发票）";
inline constexpr std::string_view DIGITAL_ORDINARY = "电子发票（普通发票）";
/// The toll road's electronic ordinary invoice: its title, marked 通行费 beside it.
inline constexpr std::string_view TOLL = "增值税电子普通发票（通行费）";
/// The 数电 travel forms, titled as printed: the railway e-ticket and the air itinerary.
inline constexpr std::string_view RAIL_TICKET = "电子发票（铁路电子客票）";
inline constexpr std::string_view AIR_ITINERARY = "电子发票（航空运输电子客票行程单）";
inline constexpr std::string_view NON_TAX_RECEIPT = "非税收入票据";
inline constexpr std::string_view MEDICAL_RECEIPT = "医疗收费票据";
/// A page with text whose title names none of the kinds above.
inline constexpr std::string_view OTHER_TYPE = "其他";

/// Whether the type is a 专用发票, whose tax the buyer deducts as input VAT.
bool is_special_invoice(std::string_view type);

/// Whether the type is a travel form (RAIL_TICKET, AIR_ITINERARY).
bool is_travel_ticket(std::string_view type);

}  // namespace tessavel::parser
