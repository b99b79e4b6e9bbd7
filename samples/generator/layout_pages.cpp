// layout_pages --split tuning|validation --out DIR [--count N] [--first K]: draws N pages of
// each kind (e-invoice, older VAT form, fee receipt) in layouts varied by seed, each as a clean
// 200-dpi PNG and as a damaged photo (the e-invoice also as a PDF with its text layer), the
// invoices with their QR code top left (its text in the truth's "qr"; receipts print none), and
// their truth in DIR/truth.json, the shape of samples/expected.json. Page K of a split has the
// split's first seed plus K; the same seed draws the same bytes.

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

#include "e_invoice_page.h"
#include "expected_json.h"
#include "fee_receipt.h"
#include "layout_splits.h"
#include "page_files.h"
#include "varied_document.h"
#include "varied_e_invoice.h"
#include "varied_photo.h"
#include "varied_receipt.h"
#include "varied_vat_invoice.h"
#include "vat_paper_invoice.h"

using namespace samples;

namespace {

constexpr int PHOTO_SOURCE_DPI = 300;

struct Options {
    QString split;
    QString out;
    int count = 20;
    int first = 0;
};

// The document, its layout and its photo each draw from a stream of their own, so a change of
// the photo's dice leaves the document and its layout as they were.
enum Stream : unsigned { DATA = 1, LAYOUT = 2, PHOTO = 3 };

unsigned _stream(PageKind kind, Stream what) { return static_cast<unsigned>(kind) * 16 + what; }

struct Drawn {
    Document doc;
    PageSizeMm size;
    PagePainter paint;
    QString type;
    bool receipt = false;
    QString qr;  ///< the text of the page's QR code; none on a receipt
};

Drawn _drawn(PageKind kind, std::uint64_t seed) {
    Dice data(seed, _stream(kind, DATA)), layout(seed, _stream(kind, LAYOUT));
    const VariedDocument v = varied_document(kind, data);
    switch (kind) {
        case PageKind::e_invoice: {
            const EInvoiceLayout l = vary_e_invoice_layout(layout);
            return {v.doc, e_invoice_size(l, v.doc), [doc = v.doc, l](Canvas& c) { paint_varied_e_invoice(c, doc, l); },
                    E_INVOICE_TITLE, false, e_invoice_qr_text(v.doc, l)};
        }
        case PageKind::paper_vat: {
            const VatInvoiceLayout l = vary_vat_invoice_layout(layout);
            return {v.doc, vat_invoice_size(l, v.doc), [doc = v.doc, l](Canvas& c) { paint_varied_vat_invoice(c, doc, l); },
                    VAT_PAPER_TITLE, false, vat_invoice_qr_text(v.doc, l)};
        }
        case PageKind::receipt: {
            const ReceiptLayout l = vary_receipt_layout(layout);
            const ReceiptForm form = v.medical ? medical_form() : non_tax_form();
            return {v.doc, receipt_size(l, v.doc),
                    [doc = v.doc, l, form](Canvas& c) { paint_varied_receipt(c, form, doc, l); },
                    v.medical ? QStringLiteral("医疗收费票据") : QStringLiteral("非税收入票据"), true, {}};
        }
    }
    throw std::logic_error("unknown page kind");
}

// One seed's page of one kind, its files and its truth.
QVector<ExpectedPage> _draw_page(PageKind kind, const QString& stem, std::uint64_t seed, const QDir& out) {
    QVector<ExpectedPage> pages;
    const Drawn d = _drawn(kind, seed);
    auto truth = [&](const QString& name, const QString& source, const QStringList& texts) {
        pages.append({name, source, 1, d.doc, {}, texts, d.type, d.receipt, false, d.qr});
    };
    QStringList texts;
    const QString clean = stem + QStringLiteral("_clean.png");
    save_image(out.filePath(clean), render_page(d.size, IMAGE_DPI, d.paint, &texts));
    truth(clean, clean, texts);

    const QImage source = render_page(d.size, PHOTO_SOURCE_DPI, d.paint, nullptr);
    Dice photo_dice(seed, _stream(kind, PHOTO));
    const PhotoDamage damage = vary_photo_damage(photo_dice);
    const QByteArray jpeg = damaged_photo(source, PHOTO_SOURCE_DPI, damage);
    const QString photo = stem + QStringLiteral("_photo.jpg");
    save_file(out.filePath(photo), [&](QSaveFile& f) { return f.write(jpeg) == jpeg.size(); });
    truth(photo, photo, texts);

    if (kind == PageKind::e_invoice) {
        const QString pdf = stem + QStringLiteral(".pdf");
        const auto pdf_texts = write_pdf(out.filePath(pdf), d.size, {d.paint}, std::nullopt, Radicals::supplement);
        truth(stem + QStringLiteral("_1.jpg"), pdf, pdf_texts[0]);
    }
    std::printf("%s: %s\n", qPrintable(stem), qPrintable(damage.describe()));
    return pages;
}

QVector<ExpectedPage> _generate(const Options& o, std::uint64_t first_seed, const QDir& out) {
    QVector<ExpectedPage> pages;
    const struct {
        PageKind kind;
        const char* stem;
    } kinds[] = {{PageKind::e_invoice, "e_invoice"}, {PageKind::paper_vat, "paper_vat"}, {PageKind::receipt, "receipt"}};
    for (const auto& k : kinds) {
        for (int i = 0; i < o.count; ++i) {
            const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(o.first + i);
            const QString stem = QStringLiteral("%1_%2").arg(QLatin1String(k.stem)).arg(seed);
            // Qt's font caches are the thread's own, and what they hold moves glyphs by a
            // fraction of a pixel; a thread of its own keeps a page's pixels its seed's alone.
            std::exception_ptr failure;
            std::thread page([&] {
                try {
                    pages += _draw_page(k.kind, stem, seed, out);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            page.join();
            if (failure) std::rethrow_exception(failure);
        }
    }
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    Options o;
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QStringLiteral("--split")) o.split = value, ++i;
        else if (a == QStringLiteral("--out")) o.out = value, ++i;
        else if (a == QStringLiteral("--count")) o.count = value.toInt(&ok), ++i;
        else if (a == QStringLiteral("--first")) o.first = value.toInt(&ok), ++i;
        else ok = false;
    }
    const auto first_seed = split_first_seed(o.split);
    if (!ok || !first_seed || o.out.isEmpty() || o.count < 0 || o.first < 0 || static_cast<std::uint64_t>(o.first + o.count) > SPLIT_SEEDS) {
        std::fprintf(stderr, "usage: layout_pages --split tuning|validation --out DIR [--count N] [--first K]\n");
        return 2;
    }
    try {
        check_fonts();
        const QDir out(o.out);
        if (!out.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot create " + o.out.toStdString());
        const QByteArray json = expected_json(_generate(o, *first_seed, out));
        save_file(out.filePath(QStringLiteral("truth.json")), [&](QSaveFile& f) { return f.write(json) == json.size(); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "layout_pages: %s\n", e.what());
        return 1;
    }
    return 0;
}
