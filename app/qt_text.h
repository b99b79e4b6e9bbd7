#pragma once
// The one crossing of the window's texts from the run's UTF-8 into Qt.

#include <QString>

#include <string_view>

namespace tessavel::app {

/// `utf8` as a QString.
inline QString from_utf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace tessavel::app
