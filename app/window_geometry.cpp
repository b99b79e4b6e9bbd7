/*
 * Shrinks the wanted size to what the free area leaves inside the frame, then centres window and
 * frame together.
 */
#include "app/window_geometry.h"

namespace tessavel::app {

WindowPlace place_window(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame) {
    // A frame larger than the free area would give a negative size; 1 x 1 is the floor.
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    const QSize least = minimum.boundedTo(room);
    const QSize size = wanted.expandedTo(least).boundedTo(room);
    const QSize outer = size.grownBy(frame);
    const QPoint corner(available.x() + (available.width() - outer.width()) / 2 + frame.left(),
                        available.y() + (available.height() - outer.height()) / 2 + frame.top());
    return {QRect(corner, size), least};
}

}  // namespace tessavel::app
