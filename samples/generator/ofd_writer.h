#pragma once
// Pages drawn on a Canvas, written as an OFD file (GB/T 33190): what each page draws as text,
// path and picture objects, with the fonts named and not embedded, as issuing systems do.

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

namespace samples {

/// One page's objects, in millimetres from the page's top left corner.
class OfdPageRecorder {
public:
    /// `advances` are the characters' widths; `baseline` is the first character's origin.
    void text(const QRectF& box, QPointF baseline, const QString& s, const QVector<double>& advances,
              double size_mm, const QString& family, bool bold, const QColor& color);
    /// A path in the abbreviated form ("M x y L x y B … C"), in page coordinates.
    void path(const QString& data, double line_width_mm, const QColor& stroke, const QColor& fill);

    const QByteArray& content() const { return content_; }
    int objects() const { return next_id_; }

private:
    QByteArray content_;  // the layer's object elements
    int next_id_ = 0;
};

/// The OFD file of the pages, reproducible byte for byte. Throws std::runtime_error.
QByteArray ofd_file(double width_mm, double height_mm, const QString& title,
                    const QVector<OfdPageRecorder>& pages);

}  // namespace samples
