/*
 * Draws an ellipse with three centred lines of text whose places follow from the box;
 * paint_seal_at turns a centre and size into such a box and asks for outlined text.
 */
#include "seal.h"

namespace samples {

void paint_seal(Canvas& c, const QRectF& box, const QString& owner, const QString& purpose, bool outlined) {
    c.ellipse(box, 0.7, SEAL_INK);
    // One style serves all three texts; only size_mm changes, and it must be set before each call.
    TextStyle s;
    s.color = SEAL_INK;
    s.key = false;
    s.outline = outlined;
    s.size_mm = 2;
    c.text(QRectF(box.left(), box.top() + box.height() * 0.22, box.width(), 4), owner,
           Qt::AlignCenter, s);
    s.size_mm = 5;
    c.text(QRectF(box.left(), box.center().y() - 3, box.width(), 6), QStringLiteral("★"),
           Qt::AlignCenter, s);
    s.size_mm = 2.2;
    c.text(QRectF(box.left(), box.bottom() - box.height() * 0.32, box.width(), 4), purpose,
           Qt::AlignCenter, s);
}

void paint_seal_at(Canvas& c, QPointF centre, QSizeF size, const QString& owner, const QString& purpose) {
    paint_seal(c, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), owner, purpose, true);
}

}  // namespace samples
