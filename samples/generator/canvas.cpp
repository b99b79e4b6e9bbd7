/*
 * Turns shapes and strings given in millimetres into painter calls by scaling them with the dots
 * per millimetre. text() is the hub: wrapped, stacked and letter-spaced text all come down to
 * calls of it, so each piece is painted, recorded and listed by the same rules. When a recorder is
 * set, the same drawing is also handed to it, still in millimetres, through _record_text() and
 * _record_path(). The recorder and the glyph mode affect only what is drawn after they are set.
 */
#include "canvas.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <random>

#include "ofd_writer.h"

namespace samples {

// The painter is kept by reference, so it has to outlive the canvas.
Canvas::Canvas(QPainter& painter, double dots_per_mm) : painter_(painter), dpmm_(dots_per_mm) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QRectF Canvas::_dev(const QRectF& mm) const {
    return QRectF(mm.x() * dpmm_, mm.y() * dpmm_, mm.width() * dpmm_, mm.height() * dpmm_);
}

QFont Canvas::_font(const TextStyle& style) const {
    QFont font(style.family);
    // Font sizes are whole pixels: 2.8 mm at 8 dots per mm is 22.4 and becomes 22. The lower bound
    // of 1 is there because Qt rejects a pixel size of 0.
    font.setPixelSize(std::max(1, qRound(style.size_mm * dpmm_)));
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Shaping swaps in glyphs that the font's character map does not reach; the PDF text layer
    // would then have no text for them.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double Canvas::text_width_mm(const QString& s, const TextStyle& style) const {
    return QFontMetricsF(_font(style), painter_.device()).horizontalAdvance(s) / dpmm_;
}

void Canvas::text(const QRectF& box, const QString& s, int align, const TextStyle& style) {
    // A string of one character takes the normal path even in this mode, as it has no gaps to
    // spread.
    if (glyph_by_glyph_ && s.size() > 1) {
        _text_glyph_by_glyph(box, s, align, style);
        return;
    }
    if (style.outline) {
        QPainterPath path;
        // addText() wants the baseline point where drawText() takes a box, so the alignment has to
        // be worked out by _origin() first.
        path.addText(_origin(box, s, align, style) * dpmm_, _font(style), s);
        painter_.fillPath(path, style.color);
    } else {
        painter_.setFont(_font(style));
        painter_.setPen(style.color);
        painter_.drawText(_dev(box), align | Qt::TextDontClip, s);
    }
    if (ofd_) _record_text(box, s, align, style);
    // Single characters (units, small quantities) would match anywhere; tests look for more.
    if (style.key && s.trimmed().size() >= 2) texts_ << s;
}

void Canvas::_text_glyph_by_glyph(const QRectF& box, const QString& s, int align, const TextStyle& style) {
    // The text keeps its usual width: its characters, `gap_em` of their size apart, are drawn
    // as much smaller as that takes.
    const QFontMetricsF metrics(_font(style), painter_.device());
    const double width = metrics.horizontalAdvance(s) / dpmm_;
    // Scaled glyphs plus scaled gaps must fill the old width. Five characters 14 mm wide at 2.8 mm
    // with a gap of 0.25 em need 14 + 0.25 * 2.8 * 4 = 16.8 mm, so the scale is 14 / 16.8 = 0.833:
    // 11.67 mm of glyphs and 2.33 mm of gaps.
    const double scale = width / (width + glyph_gap_em_ * style.size_mm * static_cast<double>(s.size() - 1));
    TextStyle glyph = style;
    glyph.key = false;
    glyph.size_mm = style.size_mm * scale;
    const double gap = glyph_gap_em_ * glyph.size_mm;
    double x = box.left();
    if (align & Qt::AlignRight) x = box.right() - width;
    if (align & Qt::AlignHCenter) x = box.center().x() - width / 2;
    // With the mode off, text() draws each piece directly. It is simply turned on again below,
    // since this method runs only while it is on.
    glyph_by_glyph_ = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Scaling the full-size advance keeps the pixel rounding of the smaller font from adding
        // up along the line.
        const double advance = metrics.horizontalAdvance(s[i]) / dpmm_ * scale;
        // Only the vertical flags are passed on; x already holds the horizontal alignment, and
        // applying it again could move the glyph.
        text(QRectF(x, box.top(), advance, box.height()), s.mid(i, 1), (align & Qt::AlignVertical_Mask) | Qt::AlignLeft,
             glyph);
        x += advance + gap;
    }
    glyph_by_glyph_ = true;
    // The whole string is listed once here, because the pieces were drawn with key off.
    if (style.key && s.trimmed().size() >= 2) texts_ << s;
}

void Canvas::wrapped_text(const QRectF& box, const QString& s, double line_mm, int align,
                          const TextStyle& style) {
    double y = box.top();
    QString rest = s;
    while (!rest.isEmpty()) {
        // Starts from all that is left and drops characters until the line fits, so a break can
        // fall between any two. Stopping at one character keeps the outer loop moving when the box
        // is narrower than a glyph.
        qsizetype n = rest.size();
        while (n > 1 && text_width_mm(rest.left(n), style) > box.width()) --n;
        // Each line is a text of its own, so the expected texts hold the lines and not the
        // unbroken string.
        text(QRectF(box.left(), y, box.width(), line_mm), rest.left(n), align | Qt::AlignVCenter,
             style);
        rest = rest.mid(n);
        y += line_mm;
    }
}

void Canvas::vertical_text(const QRectF& box, const QString& s, const TextStyle& style) {
    TextStyle quiet = style;
    quiet.key = false;  // OCR reads the stacked characters one by one, never as the word
    const double step = style.size_mm * 1.25;
    // Centres the stack: two characters of 2.8 mm step by 3.5 mm, so in a box from 102 to 124 they
    // start at 113 - 3.5 = 109.5.
    double y = box.center().y() - step * s.size() / 2;
    for (QChar c : s) {
        text(QRectF(box.left(), y, box.width(), step), QString(c), Qt::AlignCenter, quiet);
        y += step;
    }
}

QPointF Canvas::_origin(const QRectF& box, const QString& s, int align, const TextStyle& style) const {
    const QFontMetricsF metrics(_font(style), painter_.device());
    const double width = metrics.horizontalAdvance(s) / dpmm_;
    // Left and top are the defaults that the flags below replace; Qt::AlignCenter carries both
    // centre flags and so sets both.
    double x = box.left();
    if (align & Qt::AlignRight) x = box.right() - width;
    if (align & Qt::AlignHCenter) x = box.center().x() - width / 2;
    const double ascent = metrics.ascent() / dpmm_;
    const double height = (metrics.ascent() + metrics.descent()) / dpmm_;
    double top = box.top();
    if (align & Qt::AlignBottom) top = box.bottom() - height;
    if (align & Qt::AlignVCenter) top = box.center().y() - height / 2;
    return QPointF(x, top + ascent);
}

void Canvas::_record_text(const QRectF& box, const QString& s, int align, const TextStyle& style) {
    const QFontMetricsF metrics(_font(style), painter_.device());
    QVector<double> advances;
    for (QChar c : s) advances << metrics.horizontalAdvance(c) / dpmm_;
    // The size as painted, after rounding to whole pixels, goes back to millimetres so that the
    // record agrees with the advances measured from that font.
    const double em = std::max(1, qRound(style.size_mm * dpmm_)) / dpmm_;
    ofd_->text(box, _origin(box, s, align, style), s, advances, em, style.family, style.bold, style.color);
}

static QString _mm(double v) { return QString::number(v, 'f', 3); }

void Canvas::_record_path(const QString& data, double width_mm, const QColor& stroke, const QColor& fill) {
    if (ofd_) ofd_->path(data, width_mm, stroke, fill);
}

static QString _rect_path(const QRectF& r) {
    return QStringLiteral("M %1 %2 L %3 %2 L %3 %4 L %1 %4 C")
        .arg(_mm(r.left()), _mm(r.top()), _mm(r.right()), _mm(r.bottom()));
}

void Canvas::line(double x1, double y1, double x2, double y2, double width_mm, const QColor& color) {
    painter_.setPen(QPen(color, width_mm * dpmm_));
    painter_.drawLine(QPointF(x1 * dpmm_, y1 * dpmm_), QPointF(x2 * dpmm_, y2 * dpmm_));
    _record_path(QStringLiteral("M %1 %2 L %3 %4").arg(_mm(x1), _mm(y1), _mm(x2), _mm(y2)), width_mm, color, {});
}

void Canvas::frame(const QRectF& box, double width_mm, const QColor& color) {
    painter_.setPen(QPen(color, width_mm * dpmm_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(_dev(box));
    _record_path(_rect_path(box), width_mm, color, {});
}

void Canvas::fill(const QRectF& box, const QColor& color) {
    painter_.fillRect(_dev(box), color);
    // A fill has no stroke, so width 0 and an invalid colour are passed; line() and frame() pass
    // an invalid colour for the fill.
    _record_path(_rect_path(box), 0, {}, color);
}

void Canvas::ellipse(const QRectF& box, double width_mm, const QColor& color) {
    painter_.setPen(QPen(color, width_mm * dpmm_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(_dev(box));
    // Four cubic quarters; 0.5523 puts their midpoints on the ellipse.
    const double k = 0.5523, cx = box.center().x(), cy = box.center().y();
    const double rx = box.width() / 2, ry = box.height() / 2;
    // Runs clockwise from the top through right, bottom and left. The multi-string arg() takes
    // nine values at most, so the tenth, the left edge, goes in with a second call.
    const QString data =
        QStringLiteral("M %1 %2 B %3 %2 %4 %5 %4 %6 B %4 %7 %3 %8 %1 %8 B %9 %8 %10 %7 %10 %6 B %10 %5 %9 %2 %1 %2 C")
            .arg(_mm(cx), _mm(cy - ry), _mm(cx + k * rx), _mm(cx + rx), _mm(cy - k * ry), _mm(cy),
                 _mm(cy + k * ry), _mm(cy + ry), _mm(cx - k * rx))
            .arg(_mm(cx - rx));
    _record_path(data, width_mm, color, {});
}

void Canvas::qr_like(const QRectF& box, unsigned seed) {
    constexpr int MODULES = 25;
    const double m = box.width() / MODULES;
    // The standard fixes the output of mt19937, so a seed gives the same pattern on each platform.
    std::mt19937 rng(seed);
    auto finder = [&](int cx, int cy, int r, int c) {
        return r >= cy && r < cy + 7 && c >= cx && c < cx + 7;
    };
    for (int r = 0; r < MODULES; ++r) {
        for (int c = 0; c < MODULES; ++c) {
            bool dark = false;
            bool in_finder = false;
            // Top left, top right and bottom left corners. The squares do not overlap, so a module
            // lies in one at most.
            for (auto [fx, fy] : {std::pair{0, 0}, {MODULES - 7, 0}, {0, MODULES - 7}}) {
                if (!finder(fx, fy, r, c)) continue;
                in_finder = true;
                const int dr = r - fy, dc = c - fx;
                const bool ring = dr == 0 || dr == 6 || dc == 0 || dc == 6;
                const bool core = dr >= 2 && dr <= 4 && dc >= 2 && dc <= 4;
                dark = ring || core;
            }
            // Numbers are drawn only outside the finder marks, row by row; another loop order
            // would change the pattern of each seed.
            if (!in_finder) dark = rng() % 2 == 0;
            if (dark) fill(QRectF(box.left() + c * m, box.top() + r * m, m, m), Qt::black);
        }
    }
}

}  // namespace samples
