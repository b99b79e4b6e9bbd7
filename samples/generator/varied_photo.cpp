/*
 * Turns a clean page render into the JPEG bytes of a flawed photo. One function draws the damage
 * settings from the dice, the other applies them: it scales the sheet, sets it askew on a plain
 * background, darkens it with shadow and light, blurs it, adds noise and encodes it. The settings
 * carry a seed for the choices made while painting, so the same page and settings repeat them.
 * Noise follows the blur, which would otherwise smooth it away.
 */
#include "varied_photo.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace samples {

namespace {

// One pass of a horizontal box blur of radius r over 32-bit pixels, written transposed, so that
// two passes blur both ways.
QImage _blur_pass_transposed(const QImage& src, int r) {
    const int w = src.width(), h = src.height();
    // Width and height are swapped because source row y becomes column y here. The second pass
    // swaps them back.
    QImage out(h, w, QImage::Format_RGB32);
    const int n = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        int sr = 0, sg = 0, sb = 0;
        // Sums the window around x = 0. Places beyond the row's ends repeat its end pixel, so the
        // borders do not darken.
        for (int k = -r; k <= r; ++k) {
            const QRgb p = row[std::clamp(k, 0, w - 1)];
            sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
        }
        for (int x = 0; x < w; ++x) {
            reinterpret_cast<QRgb*>(out.scanLine(x))[y] = qRgb(sr / n, sg / n, sb / n);
            // Sliding the window costs one pixel out and one in, whatever the radius. With r = 1
            // and a row 10, 20, 60, the sum goes from 40 to 40 - 10 + 60 = 90, giving 13 and then
            // 30.
            const QRgb gone = row[std::clamp(x - r, 0, w - 1)], come = row[std::clamp(x + r + 1, 0, w - 1)];
            sr += qRed(come) - qRed(gone), sg += qGreen(come) - qGreen(gone), sb += qBlue(come) - qBlue(gone);
        }
    }
    return out;
}

// A blur below one pixel mixes the image with its 1-pixel box blur.
QImage _blurred(const QImage& img, double radius) {
    if (radius <= 0.05) return img;
    const int r = std::max(1, static_cast<int>(std::lround(radius)));
    QImage b = _blur_pass_transposed(_blur_pass_transposed(img, r), r);
    if (radius >= 1) return b;
    QPainter p(&b);
    // At radius 0.3 the sharp image covers the blurred one at 70% opacity, so 30% of the blur
    // remains.
    p.setOpacity(1 - radius);
    p.drawImage(0, 0, img);
    return b;
}

void _noise(QImage& img, double sigma, Dice& dice) {
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // One draw serves the three channels, so the grain changes brightness and not hue,
            // except where a channel is clamped.
            const int n = static_cast<int>(std::lround(dice.normal() * sigma));
            auto ch = [n](int v) { return std::clamp(v + n, 0, 255); };
            row[x] = qRgb(ch(qRed(row[x])), ch(qGreen(row[x])), ch(qBlue(row[x])));
        }
    }
}

}  // namespace

QString PhotoDamage::describe() const {
    return QStringLiteral("%1dpi %2° p%3% edge %4 light %5%6 blur %7 noise %8 q%9")
        .arg(qRound(dpi))
        .arg(rotation_deg, 0, 'f', 1)
        .arg(perspective * 100, 0, 'f', 1)
        .arg(far_edge)
        .arg(light, 0, 'f', 2)
        .arg(shadow ? QStringLiteral(" shadow") : QString())
        .arg(blur_px, 0, 'f', 1)
        .arg(noise, 0, 'f', 1)
        .arg(jpeg_quality);
}

PhotoDamage vary_photo_damage(Dice& dice) {
    PhotoDamage d;
    d.dpi = dice.uniform(110, 280);
    d.rotation_deg = dice.uniform(-4, 4);
    d.perspective = dice.uniform(0, 0.07);
    d.far_edge = dice.between(0, 3);
    d.margin = dice.uniform(0.03, 0.15);
    static const QColor DESKS[] = {QColor(112, 96, 80), QColor(60, 62, 66), QColor(180, 176, 168), QColor(140, 110, 80),
                                   QColor(40, 70, 110), QColor(200, 200, 205)};
    d.background = DESKS[dice.between(0, 5)];
    d.light = dice.chance(0.35) ? dice.uniform(0.45, 0.75) : dice.uniform(0.8, 1);
    d.shadow = dice.chance(0.4);
    d.shadow_depth = dice.uniform(0.45, 0.8);
    // The radius is drawn as for 150 dpi and scaled, so the blur covers the same distance on paper
    // at any resolution: 1.0 becomes 1.5 pixels at 225 dpi.
    d.blur_px = dice.uniform(0, 1.8) * d.dpi / 150;
    d.noise = dice.uniform(1, 8);
    d.jpeg_quality = dice.between(40, 85);
    d.seed = dice.next();
    return d;
}

// Throws std::runtime_error if the corners cannot be mapped or the JPEG cannot be written.
QByteArray damaged_photo(const QImage& page, double page_dpi, const PhotoDamage& d) {
    const QImage sheet = page.scaled(qRound(page.width() * d.dpi / page_dpi), qRound(page.height() * d.dpi / page_dpi),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double w = sheet.width(), h = sheet.height(), m = w * d.margin;
    QImage photo(qRound(w + 2 * m), qRound(h + 2 * m), QImage::Format_RGB32);
    photo.fill(d.background);
    // A shadow takes two draws before the light takes its own, so switching it on also changes the
    // light and the noise.
    Dice dice(d.seed, 0);

    // The far edge shorter by the perspective share, the sheet turned about its centre.
    QPolygonF quad{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
    // Corners run clockwise from the top left, and edge k joins corner k to the next. The
    // remainder closes the left edge, from corner 3 to corner 0.
    const int a = d.far_edge, b = (d.far_edge + 1) % 4;
    // Both ends move inwards by half the share: an edge of 1000 pixels at 0.06 loses 30 at either
    // end and becomes 940.
    const QPointF along = (quad[b] - quad[a]) * (d.perspective / 2);
    quad[a] += along;
    quad[b] -= along;
    QTransform place;
    // Qt applies these steps to a point last one first: the sheet's centre goes to the origin, is
    // turned, then moves to the photo's middle. The angle is negated because Qt turns clockwise.
    place.translate(photo.width() / 2.0, photo.height() / 2.0);
    place.rotate(-d.rotation_deg);
    place.translate(-w / 2, -h / 2);
    quad = place.map(quad);
    QTransform to_sheet;
    if (!QTransform::quadToQuad(QPolygonF{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}, quad, to_sheet))
        throw std::runtime_error("sheet corners do not form a quadrilateral");

    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    // Painted before the sheet, so just the rim that sticks out to the right and below stays
    // visible.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPolygon(quad.translated(w * 0.005, w * 0.007));
    p.setTransform(to_sheet);
    p.drawImage(0, 0, sheet);
    p.resetTransform();

    // Multiplying by white changes nothing and by grey darkens, on sheet and background alike.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    if (d.shadow) {
        // A soft-edged band from one side of the photo, as a hand or the phone casts it.
        const double x0 = photo.width() * dice.uniform(0.55, 0.85);
        QLinearGradient edge(x0 - w * 0.04, 0, x0 + w * 0.04, 0);
        // A depth of 0.8 gives 255 * (1 - 0.48), about 133, so the shaded side keeps roughly half
        // its brightness.
        const int v = qRound(255 * (1 - d.shadow_depth * 0.6));
        edge.setColorAt(0, Qt::white);
        edge.setColorAt(1, QColor(v, v, v));
        QTransform turn;
        turn.translate(photo.width() / 2.0, photo.height() / 2.0);
        turn.rotate(dice.uniform(-25, 25));
        turn.translate(-photo.width() / 2.0, -photo.height() / 2.0);
        p.setTransform(turn);
        // Three times the photo's size, so the turned fill still reaches the corners.
        p.fillRect(QRectF(-photo.width(), -photo.height(), 3.0 * photo.width(), 3.0 * photo.height()), edge);
        p.resetTransform();
    }
    QRadialGradient light(photo.width() * dice.uniform(0.2, 0.8), photo.height() * dice.uniform(0.2, 0.8),
                          photo.width() * 0.9);
    auto grey = [&](double f) {
        const int v = std::clamp(qRound(255 * f * d.light), 0, 255);
        // Slightly less blue gives the light a warm tint.
        return QColor(v, v, std::max(0, v - 6));
    };
    light.setColorAt(0, grey(1));
    light.setColorAt(1, grey(dice.uniform(0.65, 0.9)));
    p.fillRect(photo.rect(), light);
    // The painter must let go of the photo before its pixels are read and blurred.
    p.end();

    QImage out = _blurred(photo, d.blur_px);
    _noise(out, d.noise, dice);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!out.save(&buffer, "JPG", d.jpeg_quality)) throw std::runtime_error("cannot encode the photo");
    return jpeg;
}

}  // namespace samples
