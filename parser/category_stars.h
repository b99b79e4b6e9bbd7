#pragma once
// VAT item names are written "*分类*名称". On photos the detector's box often starts just after
// the small leading "*", and now and then the inner one is lost as well.

#include <string>
#include <vector>

namespace tessavel::parser {

/// Mends the names of one item table in place: a name with an inner "*" and no leading one gets
/// its leading "*" back; a name that begins with a category written whole ("*分类*…") on
/// another row of the same table, its own stars lost, gets them back; a mark that photos make of
/// the inner star (an apostrophe; a middle dot or a lone quotation mark where the table's names
/// show stars, or in a VAT table, whose names all carry their category) between Chinese
/// characters is the star; two names of such a table, both stars lost, that begin alike in two
/// or more Chinese characters and differ after them get their shared beginning as their category.
/// Nothing is guessed: a name with no such evidence on the page stays as read.
void restore_category_stars(std::vector<std::string>& names, bool vat_table = false);

}  // namespace tessavel::parser
