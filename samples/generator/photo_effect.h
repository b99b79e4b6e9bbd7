#pragma once
// Turns a clean page render into what a phone camera delivers: the sheet lying slightly askew on
// a desk, seen a little from below, lit unevenly, softened and noisy.

#include <QImage>
#include <QSize>

namespace samples {

QImage phone_photo(const QImage& page, QSize size, double angle_deg, unsigned seed);

}  // namespace samples
