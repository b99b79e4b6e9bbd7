#pragma once
// The fonts and colours of the window, one set for all its parts.

#include <QColor>
#include <QFont>

namespace tessavel::app {

/// Fonts and colours of the window, made once before any widget.
struct WindowStyles {
    QFont label;
    QFont button;
    QFont title;
    QFont hint;
    QFont rows;
    QFont headings;
    QColor title_colour;
    QColor hint_colour;
    QColor fail_colour;
    QColor check_colour;  ///< a recognised row with findings of the checks
    int row_height = 24;
};

/// The window's styles; on Windows the application takes the native style first.
WindowStyles make_window_styles();

}  // namespace tessavel::app
