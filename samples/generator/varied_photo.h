#pragma once
// Photo damage drawn from a seed: the sheet on a desk or cloth, turned a little, seen from one
// side, in poor or uneven light with a shadow across it, out of focus, noisy, saved as a JPEG
// of some quality.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "variation.h"

namespace samples {

struct PhotoDamage {
    double dpi = 150;          ///< the sheet's resolution on the photo
    double rotation_deg = 0;   ///< anticlockwise
    double perspective = 0;    ///< how much shorter the far edge is, a share of it
    int far_edge = 0;          ///< 0 top, 1 right, 2 bottom, 3 left
    double margin = 0.08;      ///< background around the sheet, a share of its width
    QColor background;
    double light = 1;          ///< overall brightness, 1 a well-lit room
    bool shadow = false;       ///< a hand's or phone's shadow over some of the sheet
    double shadow_depth = 0.6;
    double blur_px = 0.8;      ///< box blur radius of the focus, pixels of the photo
    double noise = 3;          ///< grey levels
    int jpeg_quality = 65;
    std::uint64_t seed = 1;

    QString describe() const;  ///< e.g. "150dpi +1.2° p3% light 0.80 shadow blur 0.8 q65"
};

PhotoDamage vary_photo_damage(Dice& dice);

/// The JPEG bytes of a photo of `page`, a clean render at `page_dpi`.
QByteArray damaged_photo(const QImage& page, double page_dpi, const PhotoDamage& damage);

}  // namespace samples
