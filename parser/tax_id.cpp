#include "parser/tax_id.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tessavel::parser {

namespace {

constexpr std::string_view CREDIT_ALPHABET = "0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr std::array<int, 17> CREDIT_WEIGHTS{1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};
constexpr std::array<int, 17> RESIDENT_WEIGHTS{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view RESIDENT_CHECKS = "10X98765432";
constexpr std::size_t CHECKED_LENGTH = 18;
// The administrative division code of the registering office.
constexpr std::size_t REGION_AT = 2;
constexpr std::size_t REGION_LENGTH = 6;
constexpr std::array<std::size_t, 3> UNCHECKED_LENGTHS{15, 17, 20};
// Letters and marks no credit code holds, read for the digits they resemble (the code prints
// capitals only, so a small letter is a misreading too).
constexpr std::array<std::pair<char, char>, 10> LOOK_ALIKES{{{'I', '1'}, {'i', '1'}, {'l', '1'}, {'|', '1'},
                                                            {'O', '0'}, {'o', '0'}, {'S', '5'}, {'s', '5'},
                                                            {'Z', '2'}, {'z', '2'}}};

bool _alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool _in_credit_alphabet(char c) { return CREDIT_ALPHABET.find(c) != std::string_view::npos; }

bool _credit_code_holds(std::string_view id) {
    const std::optional<char> check = credit_code_check_character(id.substr(0, 17));
    return check && *check == id[17];
}

bool _resident_number_holds(std::string_view id) {
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        sum += (id[i] - '0') * RESIDENT_WEIGHTS[i];
    }
    return RESIDENT_CHECKS[static_cast<std::size_t>(sum % 11)] == id[17];
}

// A mark the recogniser prints where it half saw a letter ("]" for J, "|" for 1): part of the
// reading, to be mended, never its end.
bool _reading_char(char c) {
    return _alnum(c) || c == ']' || c == '[' || c == '|' || c == '!' || c == '(' || c == ')' || c == '}' || c == '{';
}

std::string _upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string _mended(std::string id) {
    for (char& c : id) {
        for (const auto& [seen, meant] : LOOK_ALIKES) {
            if (c == seen) c = meant;
        }
    }
    id = _upper(std::move(id));
    if (_credit_code_holds(id)) return id;
    const auto foreign = std::count_if(id.begin(), id.end(), [](char c) { return !_in_credit_alphabet(c); });
    if (foreign != 1) return id;
    // The weights are all prime to 31, so exactly one character makes the check hold.
    const auto at = static_cast<std::size_t>(
        std::find_if(id.begin(), id.end(), [](char c) { return !_in_credit_alphabet(c); }) - id.begin());
    for (char c : CREDIT_ALPHABET) {
        id[at] = c;
        if (_credit_code_holds(id)) return id;
    }
    return id;
}

}  // namespace

std::optional<char> credit_code_check_character(std::string_view first_17) {
    if (first_17.size() != 17) return std::nullopt;
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        const std::size_t value = CREDIT_ALPHABET.find(first_17[i]);
        if (value == std::string_view::npos) return std::nullopt;
        sum += static_cast<int>(value) * CREDIT_WEIGHTS[i];
    }
    const int check = 31 - sum % 31;
    return CREDIT_ALPHABET[static_cast<std::size_t>(check == 31 ? 0 : check)];
}

bool check_character_holds(std::string_view tax_id) {
    if (tax_id.size() != CHECKED_LENGTH) return true;
    return _credit_code_holds(tax_id) || _resident_number_holds(tax_id);
}

bool is_credit_code(std::string_view tax_id) {
    if (tax_id.size() != CHECKED_LENGTH || !_credit_code_holds(tax_id)) return false;
    const std::string_view region = tax_id.substr(REGION_AT, REGION_LENGTH);
    return std::all_of(region.begin(), region.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string tax_id_from_reading(std::string_view reading) {
    // A number is printed whole: whitespace ends it, as a character of no number does.
    std::string read;
    for (char c : reading) {
        if (!_reading_char(c)) break;
        read.push_back(c);
    }
    const std::string id = _upper(read);
    if (id.size() == CHECKED_LENGTH) return check_character_holds(id) ? id : _mended(read);
    const bool unchecked = std::find(UNCHECKED_LENGTHS.begin(), UNCHECKED_LENGTHS.end(), id.size()) != UNCHECKED_LENGTHS.end();
    return unchecked && std::all_of(id.begin(), id.end(), _alnum) ? id : std::string();
}

}  // namespace tessavel::parser
