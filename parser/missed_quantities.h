#pragma once
// A lone figure is a small box, which a photo's detector (and now and then a render's) misses:
// a quantity of one or a few digits is the figure most often lost from an item table. A line's
// amount is its quantity times its unit price, so where both of those were read the quantity
// follows from them, when it is a whole number.

#include "parser/finders.h"

namespace tessavel::parser {

/// Gives each line of a table with a quantity column whose quantity was not read the amount
/// divided by its unit price, where that is a whole number to the cent, and notes it in the
/// table's reading notes.
void fill_missed_quantities(ItemTable& table);

}  // namespace tessavel::parser
