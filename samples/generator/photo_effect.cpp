/*
 * Makes a flat page image look like a photo taken by hand. The page is mapped onto a slightly
 * turned, narrowing quadrilateral over a desk background, then shaded, blurred and given noise.
 * Sizes are fractions of the output frame, so the scene scales with it, and the same input and
 * seed repeat the same noise.
 */
#include "photo_effect.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <random>
#include <stdexcept>

namespace samples {

namespace {

// Where the sheet's corners land: centred, filling most of the frame, the far edge narrower.
QPolygonF _sheet_quad(QSizeF page, QSize out, double angle_deg) {
    // For a 3000 pixel frame the sheet is 2580 wide at the bottom; the inset of about 46 on each
    // side leaves about 2487 at the top.
    const double w = out.width() * 0.86;
    const double h = w * page.height() / page.width();
    const double inset = w * 0.018;
    const QPointF c(out.width() / 2.0, out.height() / 2.0 + out.height() * 0.01);
    QPolygonF quad;
    quad << QPointF(-w / 2 + inset, -h / 2) << QPointF(w / 2 - inset, -h / 2)
         << QPointF(w / 2, h / 2) << QPointF(-w / 2, h / 2);
    QTransform turn;
    turn.rotate(angle_deg);
    // The corners are laid out around the origin so that the turn is about the sheet's centre;
    // only then are they moved into the frame.
    return turn.map(quad).translated(c);
}

// 3x3 box blur: the slight softness of a phone lens and its focus.
QImage _soften(const QImage& src) {
    // A separate output keeps pixels already blurred out of their neighbours' sums. Source rows
    // are read as 32-bit pixels, so `src` has to be in such a format.
    QImage out(src.size(), QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* rows[3];
        for (int k = -1; k <= 1; ++k)
            rows[k + 1] = reinterpret_cast<const QRgb*>(src.constScanLine(std::clamp(y + k, 0, h - 1)));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (const QRgb* row : rows) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Beyond the border the edge pixel is repeated, so nine samples are always
                    // summed and the division by 9 holds there too.
                    const QRgb p = row[std::clamp(x + dx, 0, w - 1)];
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            }
            dst[x] = qRgb(r / 9, g / 9, b / 9);
        }
    }
    return out;
}

void _add_noise(QImage& img, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, 2.2f);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // One value is added to all three channels, which shifts brightness and hardly the
            // hue. The clamp keeps white paper from wrapping around.
            const float n = noise(rng);  // luminance noise, as phone sensors show after denoising
            auto ch = [n](int v) { return std::clamp(static_cast<int>(v + n + 0.5f), 0, 255); };
            line[x] = qRgb(ch(qRed(line[x])), ch(qGreen(line[x])), ch(qBlue(line[x])));
        }
    }
}

}  // namespace

QImage phone_photo(const QImage& page, QSize size, double angle_deg, unsigned seed) {
    QImage photo(size, QImage::Format_RGB32);
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    QLinearGradient desk(0, 0, size.width(), size.height());
    desk.setColorAt(0, QColor(112, 102, 90));
    desk.setColorAt(1, QColor(74, 68, 62));
    p.fillRect(photo.rect(), desk);

    const QPolygonF quad = _sheet_quad(page.size(), size, angle_deg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // Drawn before the sheet so that only the offset edge shows: 18 pixels right and 24 down in a
    // 3000 pixel frame.
    p.drawPolygon(quad.translated(size.width() * 0.006, size.width() * 0.008));

    QTransform to_sheet;
    const QPolygonF corners{QPointF(0, 0), QPointF(page.width(), 0),
                            QPointF(page.width(), page.height()), QPointF(0, page.height())};
    // Corners are paired by position, so both polygons have to run in the same order, from top
    // left clockwise.
    if (!QTransform::quadToQuad(corners, quad, to_sheet))
        throw std::runtime_error("sheet corners do not form a quadrilateral");
    p.setTransform(to_sheet);
    p.drawImage(0, 0, page);
    p.resetTransform();

    // Light from the upper left, falling off towards the far corner, darker at the edges.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    QRadialGradient light(size.width() * 0.35, size.height() * 0.3, size.width() * 0.85);
    light.setColorAt(0, QColor(255, 253, 248));
    light.setColorAt(0.55, QColor(232, 228, 220));
    light.setColorAt(1, QColor(160, 154, 146));
    p.fillRect(photo.rect(), light);
    p.end();

    // Noise comes after the blur, which would otherwise average most of it away.
    QImage soft = _soften(photo);
    _add_noise(soft, seed);
    return soft;
}

}  // namespace samples
