/*
 * Turns recorded drawing calls into OFD XML and packs the result as a zip archive. While a page is
 * painted, its OfdPageRecorder appends one element per call and counts them; afterwards ofd_file
 * wraps each page's elements in a page document and adds the entry, document and font parts.
 * Positions are millimetres throughout. The parts refer to each other by path and id, so names,
 * font ids and the namespace prefix have to agree across them.
 */
#include "ofd_writer.h"

#include <zip.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <functional>
#include <stdexcept>

#include "canvas.h"

namespace samples {

namespace {

// Bound to the prefix "ofd" in each part. The recorder writes that prefix literally, so the two
// have to stay the same.
const QString NS = QStringLiteral("http://www.ofdspec.org/2016");

// Font resource ids: the families the canvas draws with, by the names invoices name them.
struct NamedFont {
    // Written both in the font list of PublicRes.xml and in each text object's Font attribute,
    // which is how a text finds its font.
    int id;
    QString family;
    QString ofd_name;
};
const NamedFont FONTS[] = {{1, SERIF_FAMILY, QStringLiteral("宋体")},
                           {2, SANS_FAMILY, QStringLiteral("黑体")},
                           {3, MONO_FAMILY, QStringLiteral("Courier New")}};
// Drawn objects are numbered from here, which keeps them clear of the font ids 1 to 3.
constexpr int FIRST_OBJECT_ID = 10;

// Three decimals with trailing zeros dropped: 12.500 becomes "12.5" and 100.000 becomes "100".
// Since the fixed format always has a decimal point here, zeros of the whole part are not touched.
QString _n(double v) { return QString::number(v, 'f', 3).remove(QRegularExpression("\\.?0+$")); }

QString _rgb(const QColor& c) { return QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue()); }

// Wraps `body` in an XML declaration and a proper document end; `body` writes the root element and
// what is in it.
QByteArray _xml(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    body(w);
    w.writeEndDocument();
    return out;
}

// Writes the parts, in the order given, as a new archive at `path`, replacing whatever is there.
// Throws if the archive cannot be created, filled or closed.
void _zip(const QString& path, const QVector<std::pair<QString, QByteArray>>& parts) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create " + path.toStdString());
    for (const auto& [name, bytes] : parts) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either and reads it
        // only in zip_close, so `parts` has to stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over a source only when adding it succeeds; after a failure it
            // still has to be freed here. zip_discard then drops the archive without writing it.
            if (source) zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name.toStdString());
        }
        // Without a set time the entries would carry the time of the run, and equal pages would
        // give different bytes.
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 1719792000, 0);  // 2024-07-01, fixed
    }
    // The actual writing happens in zip_close. If it fails the archive is still open, so it has to
    // be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

}  // namespace

// Appends one text object. Its Boundary is the box on the page, and the positions inside it count
// from the box's corner: a baseline at x 25.5 in a box at x 20 is written as X 5.5.
void OfdPageRecorder::text(const QRectF& box, QPointF baseline, const QString& s, const QVector<double>& advances,
                           double size_mm, const QString& family, bool bold, const QColor& color) {
    // A family that is not in FONTS falls back to the first entry.
    int font = FONTS[0].id;
    for (const NamedFont& f : FONTS) {
        if (f.family == family) font = f.id;
    }
    QStringList deltas;
    // DeltaX holds the steps between characters, one fewer than there are characters, so the last
    // advance is left out. Advances of 3, 3 and 1.5 give "3 3", and a single character gets no
    // DeltaX at all.
    for (qsizetype i = 0; i + 1 < advances.size(); ++i) deltas << _n(advances[i]);
    QByteArray element;
    QXmlStreamWriter w(&element);
    w.writeStartElement(QStringLiteral("ofd:TextObject"));
    // Taking an id also counts the object, which is what objects() reports.
    w.writeAttribute(QStringLiteral("ID"), QString::number(FIRST_OBJECT_ID + next_id_++));
    // Width and height are kept at 0.1 mm or more, so an empty box still gives an area with some
    // extent.
    w.writeAttribute(QStringLiteral("Boundary"), QStringLiteral("%1 %2 %3 %4")
                                                     .arg(_n(box.x()), _n(box.y()), _n(std::max(box.width(), 0.1)),
                                                          _n(std::max(box.height(), 0.1))));
    w.writeAttribute(QStringLiteral("Font"), QString::number(font));
    w.writeAttribute(QStringLiteral("Size"), _n(size_mm));
    if (bold) w.writeAttribute(QStringLiteral("Weight"), QStringLiteral("700"));
    // The writer keeps an empty element open for attributes until the next element starts, so
    // Value has to follow at once.
    w.writeEmptyElement(QStringLiteral("ofd:FillColor"));
    w.writeAttribute(QStringLiteral("Value"), _rgb(color));
    w.writeStartElement(QStringLiteral("ofd:TextCode"));
    w.writeAttribute(QStringLiteral("X"), _n(baseline.x() - box.x()));
    w.writeAttribute(QStringLiteral("Y"), _n(baseline.y() - box.y()));
    if (!deltas.isEmpty()) w.writeAttribute(QStringLiteral("DeltaX"), deltas.join(' '));
    // Characters such as & and < are escaped here, so `s` is passed as plain text.
    w.writeCharacters(s);
    w.writeEndElement();
    w.writeEndElement();
    content_ += element;  // a writer on a byte array starts it afresh
}

// Appends one path object. An invalid QColor means no stroke or no fill; OFD strokes and does not
// fill by default, so only departures from that are written as attributes.
void OfdPageRecorder::path(const QString& data, double line_width_mm, const QColor& stroke, const QColor& fill) {
    QByteArray element;
    QXmlStreamWriter w(&element);
    w.writeStartElement(QStringLiteral("ofd:PathObject"));
    w.writeAttribute(QStringLiteral("ID"), QString::number(FIRST_OBJECT_ID + next_id_++));
    // With its origin at 0 0, the boundary leaves the path data in page coordinates, unlike text,
    // which is relative to its box.
    w.writeAttribute(QStringLiteral("Boundary"), QStringLiteral("0 0 1000 1000"));
    w.writeAttribute(QStringLiteral("LineWidth"), _n(line_width_mm));
    if (!stroke.isValid()) w.writeAttribute(QStringLiteral("Stroke"), QStringLiteral("false"));
    if (fill.isValid()) w.writeAttribute(QStringLiteral("Fill"), QStringLiteral("true"));
    if (stroke.isValid()) {
        w.writeEmptyElement(QStringLiteral("ofd:StrokeColor"));
        w.writeAttribute(QStringLiteral("Value"), _rgb(stroke));
    }
    if (fill.isValid()) {
        w.writeEmptyElement(QStringLiteral("ofd:FillColor"));
        w.writeAttribute(QStringLiteral("Value"), _rgb(fill));
    }
    w.writeTextElement(QStringLiteral("ofd:AbbreviatedData"), data);
    w.writeEndElement();
    content_ += element;
}

// Builds the parts in memory, zips them into a temporary file and returns its bytes. The pages
// have to be fully painted before the call, as their content is read here.
QByteArray ofd_file(double width_mm, double height_mm, const QString& title, const QVector<OfdPageRecorder>& pages) {
    const QString box = QStringLiteral("0 0 %1 %2").arg(_n(width_mm), _n(height_mm));
    QVector<std::pair<QString, QByteArray>> parts;
    parts.append({QStringLiteral("OFD.xml"), _xml([&](QXmlStreamWriter& w) {
                      // Declared before the first element is started, so that the declaration
                      // lands on the root and covers everything below it.
                      w.writeNamespace(NS, QStringLiteral("ofd"));
                      w.writeStartElement(NS, QStringLiteral("OFD"));
                      w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.1"));
                      w.writeAttribute(QStringLiteral("DocType"), QStringLiteral("OFD"));
                      w.writeStartElement(NS, QStringLiteral("DocBody"));
                      w.writeStartElement(NS, QStringLiteral("DocInfo"));
                      // A constant, not a generated id, so that repeated runs give the same bytes.
                      w.writeTextElement(NS, QStringLiteral("DocID"), QStringLiteral("tessavel-sample"));
                      w.writeTextElement(NS, QStringLiteral("Title"), title);
                      w.writeTextElement(NS, QStringLiteral("Creator"), QStringLiteral("Tessavel sample generator"));
                      w.writeEndElement();
                      // Has to match the name of the document part added next, as a reader finds
                      // the document through this path.
                      w.writeTextElement(NS, QStringLiteral("DocRoot"), QStringLiteral("Doc_0/Document.xml"));
                      w.writeEndElement();
                      w.writeEndElement();
                  })});
    parts.append({QStringLiteral("Doc_0/Document.xml"), _xml([&](QXmlStreamWriter& w) {
                      w.writeNamespace(NS, QStringLiteral("ofd"));
                      w.writeStartElement(NS, QStringLiteral("Document"));
                      w.writeStartElement(NS, QStringLiteral("CommonData"));
                      int max_id = FIRST_OBJECT_ID;
                      for (const OfdPageRecorder& p : pages) max_id += p.objects();
                      w.writeTextElement(NS, QStringLiteral("MaxUnitID"), QString::number(max_id));
                      w.writeStartElement(NS, QStringLiteral("PageArea"));
                      w.writeTextElement(NS, QStringLiteral("PhysicalBox"), box);
                      w.writeEndElement();
                      w.writeTextElement(NS, QStringLiteral("PublicRes"), QStringLiteral("PublicRes.xml"));
                      w.writeEndElement();
                      w.writeStartElement(NS, QStringLiteral("Pages"));
                      for (qsizetype i = 0; i < pages.size(); ++i) {
                          w.writeEmptyElement(NS, QStringLiteral("Page"));
                          w.writeAttribute(QStringLiteral("ID"), QString::number(4 + i));
                          // Counted from 0 and relative to Doc_0, this has to match the part names
                          // given to the pages further down.
                          w.writeAttribute(QStringLiteral("BaseLoc"), QStringLiteral("Pages/Page_%1/Content.xml").arg(i));
                      }
                      w.writeEndElement();
                      w.writeEndElement();
                  })});
    parts.append({QStringLiteral("Doc_0/PublicRes.xml"), _xml([&](QXmlStreamWriter& w) {
                      w.writeNamespace(NS, QStringLiteral("ofd"));
                      w.writeStartElement(NS, QStringLiteral("Res"));
                      w.writeAttribute(QStringLiteral("BaseLoc"), QStringLiteral("Res"));
                      w.writeStartElement(NS, QStringLiteral("Fonts"));
                      // Only names are written, with no font file, so a viewer uses its own font
                      // of that name.
                      for (const NamedFont& f : FONTS) {
                          w.writeEmptyElement(NS, QStringLiteral("Font"));
                          w.writeAttribute(QStringLiteral("ID"), QString::number(f.id));
                          w.writeAttribute(QStringLiteral("FontName"), f.ofd_name);
                          w.writeAttribute(QStringLiteral("FamilyName"), f.ofd_name);
                      }
                      w.writeEndElement();
                      w.writeEndElement();
                  })});
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QByteArray page = _xml([&](QXmlStreamWriter& w) {
            // The recorded objects carry the ofd prefix without declaring it; this declaration on
            // the page's root makes them valid once inserted.
            w.writeNamespace(NS, QStringLiteral("ofd"));
            w.writeStartElement(NS, QStringLiteral("Page"));
            w.writeStartElement(NS, QStringLiteral("Content"));
            w.writeStartElement(NS, QStringLiteral("Layer"));
            w.writeAttribute(QStringLiteral("ID"), QString::number(1000 + i));
            // Writing the objects through writeCharacters would escape their angle brackets. This
            // marker contains nothing that gets escaped, so it can be found and replaced
            // afterwards.
            w.writeCharacters(QStringLiteral("@OBJECTS@"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        });
        // The objects were written on their own, namespace prefix included; they go in whole.
        page.replace("@OBJECTS@", pages[i].content());
        parts.append({QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i), page});
    }
    // libzip is given a path to write to, hence the folder. It is removed when the function
    // returns, after the bytes have been read; `file` is declared later and so is closed before
    // that.
    QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("out.ofd"));
    _zip(path, parts);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

}  // namespace samples
