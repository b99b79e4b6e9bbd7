#pragma once
// What the recogniser is known to read in place of a printed character, measured on its own
// readings of the sample pages (parser/confusion_table.inc, made by bench/measure_confusions):
// the price of each misreading in the matching of the form's words.

#include <span>

namespace tessavel::parser {

/// A printed character the recogniser read as another one, and how often.
struct Confusion {
    char32_t printed;
    char32_t read;
    int times;    ///< readings in which `printed` came out as `read`
    int aligned;  ///< readings in which `printed` was aligned with any character
};

/// The cost of any misreading the table does not hold, of a lost and of an extra character.
inline constexpr double UNLIKELY_COST = 1.0;
/// The cost of a confusion the table holds: measured at all, it is far likelier than any of the
/// thousands of other characters the recogniser could have read.
inline constexpr double MEASURED_COST = 0.5;
/// The cost of the likeliest confusions; rarer measured ones cost more, up to MEASURED_COST.
inline constexpr double LIKELIEST_COST = 0.3;

/// The measured confusions of `printed`, by the character read.
std::span<const Confusion> confusions_of(char32_t printed);

/// The cost of reading `read` where `printed` stands: 0 for the same character, LIKELIEST_COST
/// to MEASURED_COST for a measured confusion by how often it happens, UNLIKELY_COST otherwise.
double misreading_cost(const Confusion& c);
double misreading_cost(char32_t printed, char32_t read);

}  // namespace tessavel::parser
