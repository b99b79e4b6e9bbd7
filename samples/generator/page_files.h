#pragma once
// Pages drawn into the files the generators write: PDF with its text layer, OFD, raster
// renders, and the write itself, under a temporary name and renamed.

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "canvas.h"
#include "pdf_text_layer.h"

namespace samples {

inline constexpr double MM_PER_INCH = 25.4;
inline constexpr int IMAGE_DPI = 200;
inline constexpr int PDF_DPI = 1200;

using PagePainter = std::function<void(Canvas&)>;

struct PageSizeMm {
    double w, h;
};

/// Throws std::runtime_error when the file cannot be written whole.
void save_file(const QString& path, const std::function<bool(QSaveFile&)>& write);

/// Draws the pages into one PDF; returns each page's key texts. Pages past the first take
/// `later_size` where it is given.
QVector<QStringList> write_pdf(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages,
                               std::optional<PageSizeMm> later_size = std::nullopt,
                               Radicals radicals = Radicals::kangxi);

/// The same pages as an OFD file; returns each page's key texts.
QVector<QStringList> write_ofd(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages);

/// The page drawn on white at `dpi`; its key texts land in `texts` where given.
QImage render_page(PageSizeMm size, int dpi, const PagePainter& paint, QStringList* texts);

/// In the format the path's suffix names; quality -1 is the format's default.
void save_image(const QString& path, const QImage& img, int quality = -1);

/// Throws std::runtime_error when one of the Noto CJK families the pages are drawn in is missing.
void check_fonts();

}  // namespace samples
