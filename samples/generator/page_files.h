#pragma once
// Pages drawn on a Canvas written out as the files a folder holds: a PDF with its text layer,
// an OFD, a render at a given resolution.

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "canvas.h"

namespace samples {

inline constexpr double MM_PER_INCH = 25.4;
inline constexpr int IMAGE_DPI = 200;
inline constexpr int PDF_DPI = 1200;

using PagePainter = std::function<void(Canvas&)>;

struct PageSizeMm {
    double w, h;
};

/// Writes through QSaveFile. Throws std::runtime_error.
void save_file(const QString& path, const std::function<bool(QSaveFile&)>& write);

/// Draws the pages into one PDF; returns each page's key texts. Pages past the first take
/// `later_size` where it is given.
QVector<QStringList> write_pdf(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages,
                               std::optional<PageSizeMm> later_size = std::nullopt);

/// The same pages as an OFD file; returns each page's key texts.
QVector<QStringList> write_ofd(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages);

/// The page drawn onto white at `dpi`; its key texts into `texts` when given.
QImage render_page(PageSizeMm size, int dpi, const PagePainter& paint, QStringList* texts);

/// Saves in the format the suffix names; `quality` as QImage::save takes it.
void save_image(const QString& path, const QImage& img, int quality = -1);

}  // namespace samples
