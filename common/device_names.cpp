/*
 * Cuts a name to its upper-cased stem and compares that with the reserved device names; the second
 * check passes the question on under Windows alone.
 */
#include "common/device_names.h"

#include <array>
#include <cctype>
#include <string>

namespace tessavel {

bool is_device_name(std::string_view name) {
    // Without a dot, find gives npos and substr keeps the whole name; "nul .tar.gz" becomes "nul
    // ", then "nul".
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper;
    for (char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 4> PLAIN = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : PLAIN) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

bool names_a_device(std::string_view name) {
#ifdef _WIN32
    return is_device_name(name);
#else
    (void)name;
    return false;
#endif
}

}  // namespace tessavel
