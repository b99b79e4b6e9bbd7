/*
 * Loads and saves the window's memory through a QSettings object opened afresh for each call,
 * whose destructor writes pending changes out. Both directions use the same size key and column
 * group, so they must change together.
 */
#include "app/window_settings.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace tessavel::app {

namespace {

constexpr const char* SIZE_KEY = "window/size";
constexpr const char* COLUMNS_GROUP = "columns";

std::unique_ptr<QSettings> _open_settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANISATION,
                                       SETTINGS_APPLICATION);
}

}  // namespace

WindowMemory read_window_memory() {
    const std::unique_ptr<QSettings> opened = _open_settings();
    QSettings& settings = *opened;
    WindowMemory memory;
    memory.size = settings.value(SIZE_KEY).toSize();
    settings.beginGroup(COLUMNS_GROUP);
    for (const QString& key : settings.childKeys()) {
        bool number = false;
        const int width = settings.value(key).toInt(&number);
        // Text that is not a number, zero and negative widths are skipped, leaving that column
        // without an entry.
        if (number && width > 0) memory.column_widths[key.toStdString()] = width;
    }
    settings.endGroup();
    return memory;
}

void write_window_memory(const WindowMemory& memory) {
    const std::unique_ptr<QSettings> opened = _open_settings();
    QSettings& settings = *opened;
    // An invalid size leaves the stored one untouched; likewise, columns missing from the map keep
    // their stored widths.
    if (memory.size.isValid()) settings.setValue(SIZE_KEY, memory.size);
    settings.beginGroup(COLUMNS_GROUP);
    for (const auto& [key, width] : memory.column_widths) settings.setValue(QString::fromStdString(key), width);
    settings.endGroup();
}

}  // namespace tessavel::app
