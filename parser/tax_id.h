#pragma once
// Taxpayer identification numbers (纳税人识别号): the 18-character unified social credit code
// of GB 32100-2015, whose last character checks the other seventeen, and the older numbers of 15,
// 17 or 20 characters, which carry no check and are taken as printed. A person's number may
// also be the 18-character resident identity number, checked by GB 11643 instead.

#include <optional>
#include <string>
#include <string_view>

namespace tessavel::parser {

/// The check character GB 32100 gives the first 17 characters of a credit code; none when
/// `first_17` is not 17 characters of the code's alphabet (0-9 and A-Y without I, O, S, V, Z).
std::optional<char> credit_code_check_character(std::string_view first_17);

/// Whether an 18-character number's check character holds: as a credit code, or as a resident
/// identity number. Numbers of any other length have no check and give true.
bool check_character_holds(std::string_view tax_id);

/// Whether the number is a credit code as GB 32100 builds one: 18 characters whose check
/// character holds, the third to the eighth (the registering office's region) digits. A reading
/// of one is a tax number wherever it stands: one read by chance passes the check once in 31.
bool is_credit_code(std::string_view tax_id);

/// The number a reading of one spells: the leading run of ASCII letters and digits (and the
/// marks a recogniser prints for a letter it half saw), letters upper-cased. An 18-character
/// reading whose check fails is mended where only characters no credit code holds were misread:
/// I, O, S and Z (and their small forms) are read as 1, 0, 5 and 2, and one other foreign
/// character is the one the check character allows (there is exactly one); what cannot be
/// mended so stays as read. "" when the reading is of no length a number has.
std::string tax_id_from_reading(std::string_view reading);

}  // namespace tessavel::parser
