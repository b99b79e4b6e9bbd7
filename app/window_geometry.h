#pragma once
// Where the window opens: within the screen's free area (the screen without its task bars),
// however large the window was before or would like to be.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace tessavel::app {

struct WindowPlace {
    QRect geometry;  ///< the window's own area, its frame around it
    QSize minimum;   ///< the smallest the window may be made: never more than fits
};

/// A window of `wanted` size that may not be made smaller than `minimum` (both without the
/// frame), with `frame` around it, on a screen whose free area is `available`: as wanted
/// where that fits, else as large as fits, and `minimum` only as far as it fits; centred in
/// the free area.
WindowPlace place_window(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame);

}  // namespace tessavel::app
