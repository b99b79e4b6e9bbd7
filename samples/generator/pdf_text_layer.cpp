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

// The radicals of the supplement that are whole characters, and the ideograph each stands for
// (they have no decomposition, yet Qt writes them for 青, 食, 角 and the like).
struct Equivalent {
    char32_t radical, ideograph;
};
constexpr Equivalent SUPPLEMENT[] = {
    {0x2E81, 0x5382}, {0x2E8C, 0x5C0F}, {0x2E8E, 0x5140}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E97, 0x5FC3},
    {0x2E9D, 0x6708}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA7, 0x725B}, {0x2EA9, 0x738B}, {0x2EAA, 0x758B},
    {0x2EAC, 0x793A}, {0x2EAE, 0x7AF9}, {0x2EB6, 0x7F8A}, {0x2EBB, 0x807F}, {0x2EBC, 0x8089}, {0x2EBD, 0x81FC},
    {0x2EC1, 0x864E}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
    {0x2ED1, 0x9577}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED7, 0x96E8}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6},
    {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8},
    {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE}, {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EF0, 0x9F99}, {0x2EF3, 0x9F9F},
};

// Unified ideograph for a radical code point (its compatibility decomposition, or with
// Radicals::supplement its equivalent in the supplement), or the code point itself when there
// is none.
char32_t _unified(char32_t cp, Radicals radicals) {
    if (cp == 0x2003) return 0x3000;
    if (cp == 0x2EC6) return 0x89D2;  // ⻆ has no decomposition, yet Qt writes it for 角
    for (const Equivalent& e : SUPPLEMENT) {
        if (radicals == Radicals::supplement && e.radical == cp) return e.ideograph;
    }
    const QString norm = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC);
    const auto ucs4 = norm.toUcs4();
    return ucs4.size() == 1 && ucs4[0] >= 0x4E00 && ucs4[0] <= 0x9FFF ? ucs4[0] : cp;
}

}  // namespace

QByteArray fix_pdf_text_layer(const QByteArray& pdf, Radicals radicals) {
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
        fixed += QStringLiteral("<%1>").arg(static_cast<uint>(_unified(cp, radicals)), 4, 16, QLatin1Char('0')).toUpper();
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
