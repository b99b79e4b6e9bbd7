/*
 * Paints the given texts onto a white image in memory, each centred on its own point, and saves
 * the result as PNG.
 */
#include "tests/support/drawn_page.h"

#include <stdexcept>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "common/utf8_path.h"

namespace tessavel::testing {

void draw_page(const std::filesystem::path& path, const std::vector<PageText>& texts, int width, int height) {
    static int argc = 1;
    static char name[] = "drawn_page";
    static char* argv[] = {name, nullptr};
    // Qt needs an application object for fonts; being static, it and the argv it refers to outlive
    // the call.
    static QGuiApplication app(argc, argv);
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const PageText& t : texts) {
        const QString text = QString::fromUtf8(t.text);
        const QRect box = painter.fontMetrics().boundingRect(text);
        // drawText takes the baseline: with cy 100, height 40 and descent 8 it lies at 112.
        painter.drawText(t.cx - box.width() / 2, t.cy + box.height() / 2 - painter.fontMetrics().descent(), text);
    }
    painter.end();
    if (!page.save(QString::fromStdString(path_to_utf8(path)), "PNG"))
        throw std::runtime_error("cannot save the drawn page " + path_to_utf8(path));
}

}  // namespace tessavel::testing
