#include "app/window_styles.h"

#include <QApplication>
#include <QStyleFactory>

namespace tessavel::app {

namespace {

constexpr const char* FONT_FAMILY = "微软雅黑";
constexpr const char* NATIVE_STYLE = "windowsvista";

QFont _font_of(int points, bool bold = false) {
    QFont font(FONT_FAMILY, points);
    font.setBold(bold);
    return font;
}

}  // namespace

WindowStyles make_window_styles() {
    // Only Windows has the native style; elsewhere the default one stays, without a word.
    if (QStyleFactory::keys().contains(NATIVE_STYLE, Qt::CaseInsensitive)) {
        QApplication::setStyle(QStyleFactory::create(NATIVE_STYLE));
    }
    WindowStyles styles;
    styles.label = _font_of(10);
    styles.button = _font_of(10);
    styles.title = _font_of(16, true);
    styles.hint = _font_of(9);
    styles.rows = _font_of(9);
    styles.headings = _font_of(9, true);
    styles.title_colour = QColor("#1F4E79");
    styles.hint_colour = QColor("#666666");
    styles.fail_colour = QColor("#C00000");
    // Amber: to be looked at, and not to be taken for the red of an unrecognised page.
    styles.check_colour = QColor("#B35C00");
    styles.row_height = 24;
    return styles;
}

}  // namespace tessavel::app
