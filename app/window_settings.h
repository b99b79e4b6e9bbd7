#pragma once
// What the window keeps between runs of the program: its size and its columns' widths, in the
// user's settings of the product (an INI file in the user's settings folder: %APPDATA% on
// Windows, ~/.config elsewhere). Tests point QSettings::setPath at a folder of their own.

#include <QSize>

#include <map>
#include <string>

namespace tessavel::app {

inline constexpr const char* SETTINGS_ORGANISATION = "Tessavel";
inline constexpr const char* SETTINGS_APPLICATION = "Tessavel";

struct WindowMemory {
    QSize size;                                ///< the window's own size; invalid when none was kept
    std::map<std::string, int> column_widths;  ///< by the column's key
};

/// What the last run of the window kept; nothing when there was none.
WindowMemory read_window_memory();

/// Keeps `memory` for the next run.
void write_window_memory(const WindowMemory& memory);

}  // namespace tessavel::app
