#pragma once
// Names Windows takes for devices whatever their extension: "CON.jpg" is the console, not a
// file. Such an entry can be listed (another system may have written it) but never opened by
// its name, so it gets a reason instead of a read.

#include <string_view>

namespace tessavel {

inline constexpr std::string_view DEVICE_NAME_REASON = "Windows 保留的文件名（如 CON、NUL、COM1），无法打开，请改名";

/// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case, before the first dot (and
/// before trailing spaces), on any platform.
bool is_device_name(std::string_view name);

/// Whether this system refuses the name as a file: is_device_name on Windows, never elsewhere.
bool names_a_device(std::string_view name);

}  // namespace tessavel
