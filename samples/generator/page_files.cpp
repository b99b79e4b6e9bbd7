/*
 * Runs page painters against a Canvas and stores the result as PDF, OFD or raster image. Each page
 * gets a Canvas of its own, scaled from millimetres to the target's dots, and its key texts are
 * read after the painter has run. Finished output goes through one save function, which replaces
 * the target only when the write is complete.
 */
#include "page_files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <stdexcept>

#include "ofd_writer.h"

namespace samples {

void save_file(const QString& path, const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    // Evaluated in this order, so commit, which renames the temporary file over the target, runs
    // only after a full write. Otherwise the temporary file is dropped and an older target stays.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QVector<QStringList> write_pdf(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages,
                               std::optional<PageSizeMm> later_size, Radicals radicals) {
    QVector<QStringList> texts;
    QBuffer raw;
    raw.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&raw);
        pdf.setResolution(PDF_DPI);
        pdf.setPageSize(QPageSize(QSizeF(size.w, size.h), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QFileInfo(path).completeBaseName());
        pdf.setCreator(QStringLiteral("Tessavel sample generator"));
        QPainter painter(&pdf);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // A new page size takes effect with the next newPage, so it is set just before, once;
            // later pages keep it.
            if (i == 1 && later_size)
                pdf.setPageSize(QPageSize(QSizeF(later_size->w, later_size->h), QPageSize::Millimeter));
            if (i > 0) pdf.newPage();
            Canvas canvas(painter, PDF_DPI / MM_PER_INCH);
            pages[i](canvas);
            texts << canvas.texts();
        }
        // Ends the document: its last parts reach `raw` only now, and the text layer can be
        // repaired only in the whole file.
        if (!painter.end()) throw std::runtime_error("cannot draw " + path.toStdString());
    }
    const QByteArray fixed = fix_pdf_text_layer(raw.data(), radicals);
    save_file(path, [&](QSaveFile& f) { return f.write(fixed) == fixed.size(); });
    return texts;
}

QVector<QStringList> write_ofd(const QString& path, PageSizeMm size, const QVector<PagePainter>& pages) {
    QVector<QStringList> texts;
    QVector<OfdPageRecorder> recorded(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The painter only measures text here; the recorder keeps what is drawn.
        QPicture scratch;
        scratch.setBoundingRect(QRect(0, 0, qRound(size.w * PDF_DPI / MM_PER_INCH), qRound(size.h * PDF_DPI / MM_PER_INCH)));
        QPainter painter(&scratch);
        Canvas canvas(painter, PDF_DPI / MM_PER_INCH);
        canvas.record_to(&recorded[i]);
        pages[i](canvas);
        painter.end();
        texts << canvas.texts();
    }
    const QByteArray ofd = ofd_file(size.w, size.h, QFileInfo(path).completeBaseName(), recorded);
    save_file(path, [&](QSaveFile& f) { return f.write(ofd) == ofd.size(); });
    return texts;
}

QImage render_page(PageSizeMm size, int dpi, const PagePainter& paint, QStringList* texts) {
    const double dpmm = dpi / MM_PER_INCH;
    // 210 mm at 200 dpi is 1653.5 dots, rounded to 1654.
    QImage img(qRound(size.w * dpmm), qRound(size.h * dpmm), QImage::Format_RGB32);
    // Stores the resolution in the image: 200 dpi is 7874 dots per metre.
    img.setDotsPerMeterX(qRound(dpmm * 1000));
    img.setDotsPerMeterY(qRound(dpmm * 1000));
    img.fill(Qt::white);
    QPainter painter(&img);
    Canvas canvas(painter, dpmm);
    paint(canvas);
    painter.end();
    if (texts) *texts = canvas.texts();
    return img;
}

void save_image(const QString& path, const QImage& img, int quality) {
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    // A false from img.save, as for a suffix Qt has no writer for, makes save_file throw and
    // leaves the target as it was.
    save_file(path, [&](QSaveFile& f) { return img.save(&f, format.constData(), quality); });
}

void check_fonts() {
    // The font database needs a QGuiApplication, so callers must create one first.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : {SERIF_FAMILY, SANS_FAMILY, MONO_FAMILY}) {
        if (!families.contains(f))
            throw std::runtime_error("font family missing (install fonts-noto-cjk): " + f.toStdString());
    }
}

}  // namespace samples
