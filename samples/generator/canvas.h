#pragma once
// Drawing in millimetres on any paint device, remembering the strings that matter to OCR tests.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace samples {

class OfdPageRecorder;

inline const QString SERIF_FAMILY = QStringLiteral("Noto Serif CJK SC");
inline const QString SANS_FAMILY = QStringLiteral("Noto Sans CJK SC");
inline const QString MONO_FAMILY = QStringLiteral("Noto Sans Mono CJK SC");

struct TextStyle {
    double size_mm = 2.8;
    QString family = SERIF_FAMILY;
    bool bold = false;
    QColor color = Qt::black;
    bool key = true;  ///< listed among the page's expected texts (when 2+ characters)
    /// Filled as glyph outlines: no text layer holds it, as none holds the image of a stamp.
    bool outline = false;
};

class Canvas {
public:
    Canvas(QPainter& painter, double dots_per_mm);

    void text(const QRectF& box, const QString& s, int align, const TextStyle& style);
    /// Breaks s into lines that fit the box's width and draws them from the box's top, line_mm apart.
    void wrapped_text(const QRectF& box, const QString& s, double line_mm, int align,
                      const TextStyle& style);
    /// One character under the other, centred in the box, as on the side labels of paper forms.
    void vertical_text(const QRectF& box, const QString& s, const TextStyle& style);

    void line(double x1, double y1, double x2, double y2, double width_mm, const QColor& color);
    void frame(const QRectF& box, double width_mm, const QColor& color);
    void fill(const QRectF& box, const QColor& color);
    void ellipse(const QRectF& box, double width_mm, const QColor& color);
    /// A square of random modules with three finder marks, the look of a printed QR code.
    void qr_like(const QRectF& box, unsigned seed);

    double text_width_mm(const QString& s, const TextStyle& style) const;
    /// From now on every character of a text is drawn by itself, `gap_em` of its size after the
    /// last one, the text made smaller to keep its width: the letter-spaced text layer some
    /// issuing systems write.
    void set_glyph_by_glyph(bool on, double gap_em = 0) {
        glyph_by_glyph_ = on;
        glyph_gap_em_ = gap_em;
    }
    /// Everything drawn from now on is also recorded as OFD objects.
    void record_to(OfdPageRecorder* recorder) { ofd_ = recorder; }
    const QStringList& texts() const { return texts_; }

private:
    QRectF _dev(const QRectF& mm) const;
    QFont _font(const TextStyle& style) const;
    void _text_glyph_by_glyph(const QRectF& box, const QString& s, int align, const TextStyle& style);
    /// Where Qt's drawText puts a single line in the box: the first character's baseline origin, mm.
    QPointF _origin(const QRectF& box, const QString& s, int align, const TextStyle& style) const;
    void _record_text(const QRectF& box, const QString& s, int align, const TextStyle& style);
    void _record_path(const QString& data, double width_mm, const QColor& stroke, const QColor& fill);

    QPainter& painter_;
    double dpmm_;
    QStringList texts_;
    OfdPageRecorder* ofd_ = nullptr;
    bool glyph_by_glyph_ = false;
    double glyph_gap_em_ = 0;
};

}  // namespace samples
