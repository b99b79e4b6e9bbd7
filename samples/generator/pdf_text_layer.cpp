#include "pdf_text_layer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace samples {

namespace {

void _qpdf(const QStringList& args) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), args);
    // qpdf exits with 3 for warnings; its output is still complete.
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit ||
        (qpdf.exitCode() != 0 && qpdf.exitCode() != 3))
        throw std::runtime_error("qpdf failed: " + qpdf.readAllStandardError().toStdString());
}

QByteArray _read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void _write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Unified ideograph for a radical code point (its compatibility decomposition), or the code
// point itself when there is none.
char32_t _unified(char32_t cp) {
    if (cp == 0x2003) return 0x3000;
    if (cp == 0x2EC6) return 0x89D2;  // ⻆ has no decomposition, yet Qt writes it for 角
    const QString norm = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC);
    const auto ucs4 = norm.toUcs4();
    return ucs4.size() == 1 && ucs4[0] >= 0x4E00 && ucs4[0] <= 0x9FFF ? ucs4[0] : cp;
}

}  // namespace

QByteArray fix_pdf_text_layer(const QByteArray& pdf) {
    QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    const QString in = dir.filePath("in.pdf"), open = dir.filePath("open.pdf"),
                  out = dir.filePath("out.pdf");
    _write(in, pdf);
    _qpdf({"--qdf", "--object-streams=disable", "--compress-streams=n", in, open});

    // Code points in the maps are four hex digits, so replacements keep every length and offset.
    QByteArray text = _read(open);
    static const QRegularExpression CODE(QStringLiteral("<(2[0EF][0-9A-F]{2})>"));
    QString latin = QString::fromLatin1(text);
    QString fixed;
    qsizetype last = 0;
    for (auto it = CODE.globalMatch(latin); it.hasNext();) {
        const auto m = it.next();
        const char32_t cp = m.captured(1).toUInt(nullptr, 16);
        fixed += QStringView(latin).mid(last, m.capturedStart() - last);
        fixed += QStringLiteral("<%1>").arg(static_cast<uint>(_unified(cp)), 4, 16, QLatin1Char('0')).toUpper();
        last = m.capturedEnd();
    }
    fixed += QStringView(latin).mid(last);

    // A fixed creation time and a content-derived ID: regenerating unchanged samples changes no
    // byte, so git shows only real changes.
    static const QRegularExpression CREATED(QStringLiteral("/CreationDate \\(D:(\\d{14})"));
    const auto created = CREATED.match(fixed);
    if (created.hasMatch())
        fixed.replace(created.capturedStart(1), 14, QStringLiteral("20240101000000"));
    // Qt tags its font subsets in no fixed order; name each subset after its font instead.
    static const QRegularExpression SUBSET(QStringLiteral("/[A-Z]{6}\\+([A-Za-z0-9-]+)"));
    QStringList fonts;
    for (auto it = SUBSET.globalMatch(fixed); it.hasNext();) fonts << it.next().captured(1);
    fonts.removeDuplicates();
    fonts.sort();
    if (fonts.size() > 26) throw std::runtime_error("too many fonts in one PDF");
    for (auto it = SUBSET.globalMatch(fixed); it.hasNext();) {
        const auto m = it.next();
        const QString tag = QStringLiteral("TSVAA") + QChar(static_cast<char16_t>(u'A' + fonts.indexOf(m.captured(1))));
        fixed.replace(m.capturedStart() + 1, 6, tag);
    }
    // Blank out Qt's random ID so that qpdf derives one from the content.
    static const QRegularExpression ID(QStringLiteral("/ID \\[<[0-9a-fA-F]*> ?<[0-9a-fA-F]*>\\]"));
    const auto id = ID.match(fixed);
    if (id.hasMatch()) fixed.replace(id.capturedStart(), id.capturedLength(), QString(id.capturedLength(), u' '));
    _write(open, fixed.toLatin1());

    _qpdf({"--compress-streams=y", "--object-streams=generate", "--deterministic-id", open, out});
    return _read(out);
}

}  // namespace samples
