#pragma once
// The round red stamp a unit presses on its invoices and receipts, owner's name above, star in
// the middle, the stamp's purpose below.

#include "canvas.h"

namespace samples {

/// Translucent, as ink over print; its texts are no key texts of the page.
inline const QColor SEAL_INK(220, 40, 40, 170);

void paint_seal(Canvas& canvas, const QRectF& box, const QString& owner, const QString& purpose, bool outlined = false);
/// The same, `size` mm centred on `centre`, its texts as outlines: a stamp's image in a PDF gives
/// its text layer nothing.
void paint_seal_at(Canvas& canvas, QPointF centre, QSizeF size, const QString& owner, const QString& purpose);

}  // namespace samples
