// sample_generator [samples folder]: redraws samples/invoices/*, samples/ofd/* and samples/expected.json.
// sample_generator --lists SEED COUNT FOLDER: a set of invoices with national-form lists (list_set.h).
// sample_generator --glyph-by-glyph FOLDER [GAP_EM]: the first invoice drawn a glyph at a time.
// sample_generator --travel FOLDER SEED COUNT: draws the railway and air forms of seeds SEED to
// SEED + COUNT - 1 as PDFs into FOLDER, with their expected.json.

#include <QDir>
#include <QGuiApplication>
#include <QPicture>
#include <QSaveFile>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "canvas.h"
#include "e_invoice_page.h"
#include "expected_json.h"
#include "fee_receipt.h"
#include "list_set.h"
#include "ofd_writer.h"
#include "page_files.h"
#include "photo_effect.h"
#include "travel_tickets.h"
#include "vat_paper_invoice.h"

using namespace samples;

namespace {

/// The receipts are few-colour pages; a palette keeps their PNGs small.
QImage _as_scan(const QImage& img) {
    // Indexed8 holds at most 256 colours; ThresholdDither takes the nearest one for each pixel, so
    // no dither pattern is laid over the text.
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor);
}

// Draws the fixed set of samples and returns one record for each page, in drawing order. Both
// folders must exist already, since saving creates none; main makes them first.
QVector<ExpectedPage> _generate(const QDir& out, const QDir& ofd_out) {
    QVector<ExpectedPage> pages;
    // Captures by reference, so each call appends to `pages` above. `name` is the page's image
    // name and `source` the file it comes from: they differ for PDF and OFD pages and are equal
    // for images. A page without an invoice passes nullopt and the reason in its place.
    auto page_of = [&](const QString& name, const QString& source, int n, std::optional<Document> doc,
                       const QString& reason, const QStringList& texts, const QString& type = {}, bool receipt = false) {
        pages.append({name, source, n, std::move(doc), reason, texts, type, receipt, false, {}});
    };
    const QString e_type = E_INVOICE_TITLE;
    const PageSizeMm e_size{E_INVOICE_WIDTH_MM, E_INVOICE_HEIGHT_MM};

    const Document office = office_supplies_invoice();
    // One painter serves both the PDF and the OFD. It holds `office` by reference and must not
    // outlive this function.
    const PagePainter office_page = [&](Canvas& c) { paint_e_invoice(c, office, 11); };
    {
        const QString name = QStringLiteral("电子发票_办公用品.pdf");
        const auto texts = write_pdf(out.filePath(name), e_size, {office_page});
        page_of(QStringLiteral("电子发票_办公用品_1.jpg"), name, 1, office, {}, texts[0], e_type);
    }
    {
        // The same invoice as issued in OFD, kept out of the demo folder, where it would be a
        // duplicate of the PDF; its own name keeps its page apart from the PDF's.
        const QString name = QStringLiteral("电子发票_办公用品_OFD版.ofd");
        const auto texts = write_ofd(ofd_out.filePath(name), e_size, {office_page});
        page_of(QStringLiteral("电子发票_办公用品_OFD版_1.jpg"), name, 1, office, {}, texts[0], e_type);
    }
    {
        const Document it = it_services_invoice();
        const QString name = QStringLiteral("电子发票_多页.pdf");
        // The painters' order is the page order, and write_pdf returns one list of texts for each:
        // texts[0] belongs to page 1, texts[1] to page 2.
        const auto texts = write_pdf(out.filePath(name), e_size,
                                      {[&](Canvas& c) { paint_e_invoice(c, it, 22); },
                                       [&](Canvas& c) { paint_goods_list(c, it); }});
        page_of(QStringLiteral("电子发票_多页_1.jpg"), name, 1, it, {}, texts[0], e_type);
        page_of(QStringLiteral("电子发票_多页_2.jpg"), name, 2, std::nullopt,
                QStringLiteral("销货清单：未找到对应发票"), texts[1]);
    }
    {
        // An invoice of 38 lines: one pointer line on the invoice, the goods on two A4 list pages.
        const Document goods = wholesale_invoice();
        // The expected document for page 1 is this one, as it is what the page shows; the full
        // `goods` is drawn on the list pages alone.
        const Document invoice_page = with_list_pointer(goods);
        const QString name = QStringLiteral("电子发票_销货清单.pdf");
        // The slices must cover the goods without gap or overlap: 26 lines from 0, then 12 from
        // 26, make the 38. The size at the end applies from the second page on, so the invoice
        // keeps its own height.
        const auto texts = write_pdf(out.filePath(name), e_size,
                                      {[&](Canvas& c) { paint_e_invoice(c, invoice_page, 44); },
                                       [&](Canvas& c) { paint_list_page(c, goods, 0, 26, 1, 2); },
                                       [&](Canvas& c) { paint_list_page(c, goods, 26, 12, 2, 2); }},
                                      PageSizeMm{E_INVOICE_WIDTH_MM, LIST_PAGE_HEIGHT_MM});
        page_of(QStringLiteral("电子发票_销货清单_1.jpg"), name, 1, invoice_page, {}, texts[0], e_type);
        // Page numbers count from 1 and texts from 0, so page 2 reads texts[1] and page 3
        // texts[2].
        for (int n = 2; n <= 3; ++n)
            page_of(QStringLiteral("电子发票_销货清单_%1.jpg").arg(n), name, n, std::nullopt,
                    QStringLiteral("销货清单：未找到对应发票"), texts[n - 1]);
    }
    {
        const Document old = old_vat_invoice();
        const QString name = QStringLiteral("增值税普通发票_旧版.jpg");
        QStringList texts;
        // Here `texts` is the one page's own list, filled by render_page, and not a list of pages
        // as write_pdf returns.
        const QImage img = render_page({PAPER_INVOICE_WIDTH_MM, PAPER_INVOICE_HEIGHT_MM}, IMAGE_DPI,
                                   [&](Canvas& c) { paint_vat_paper_invoice(c, old, 33); }, &texts);
        save_image(out.filePath(name), img, 85);
        page_of(name, name, 1, old, {}, texts, VAT_PAPER_TITLE);
    }
    const struct {
        QString name;
        ReceiptForm form;
        Document doc;
        QString type;
    } receipts[] = {{QStringLiteral("医疗收费票据_明细.png"), medical_form(), medical_receipt(), QStringLiteral("医疗收费票据")},
                    {QStringLiteral("非税收入票据.png"), non_tax_form(), non_tax_receipt(), QStringLiteral("非税收入票据")}};
    for (const auto& r : receipts) {
        QStringList texts;
        const QImage img = render_page({RECEIPT_WIDTH_MM, RECEIPT_HEIGHT_MM}, IMAGE_DPI,
                                   [&](Canvas& c) { paint_fee_receipt(c, r.form, r.doc); }, &texts);
        save_image(out.filePath(r.name), _as_scan(img));
        page_of(r.name, r.name, 1, r.doc, {}, texts, r.type, true);
    }
    {
        const Document photo = phone_photo_invoice();
        const QString name = QStringLiteral("电子发票_手机拍照.jpg");
        QStringList texts;
        // The key texts are gathered from the flat render, before the photo effect, which is
        // handed the finished image alone.
        const QImage page = render_page(e_size, IMAGE_DPI, [&](Canvas& c) { paint_e_invoice(c, photo, 55); }, &texts);
        save_image(out.filePath(name), phone_photo(page, QSize(3000, 2250), 2.5, 66), 80);
        page_of(name, name, 1, photo, {}, texts, e_type);
    }
    {
        const QString name = QStringLiteral("空白页.png");
        // 210 mm / 25.4 * 100 gives 826.8 and 297 mm gives 1169.3, hence 827 by 1169.
        QImage blank(827, 1169, QImage::Format_Grayscale8);  // A4 at 100 dpi
        blank.fill(QColor(246, 246, 244));
        save_image(out.filePath(name), blank);
        page_of(name, name, 1, std::nullopt, QStringLiteral("未检出文字"), {});
    }
    return pages;
}

// The first sample invoice with every character drawn by itself, `gap_em` apart, as PDF and
// as OFD (one glyph per TextCode): what the invoice is read as must not change.
void _write_glyph_by_glyph(const QDir& out, double gap_em) {
    // mkpath(".") creates the folder itself with its parents and succeeds when it is there
    // already. It has to come first, because QSaveFile does not create folders.
    if (!out.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot create " + out.path().toStdString());
    const Document office = office_supplies_invoice();
    const PagePainter page = [&](Canvas& c) {
        // The writers make a new Canvas for each page, so the mode is set inside the painter,
        // before anything is drawn.
        c.set_glyph_by_glyph(true, gap_em);
        paint_e_invoice(c, office, 11);
    };
    const PageSizeMm size{E_INVOICE_WIDTH_MM, E_INVOICE_HEIGHT_MM};
    // The returned texts are dropped: this mode writes the two files and no expected.json.
    write_pdf(out.filePath(QStringLiteral("电子发票_逐字.pdf")), size, {page});
    write_ofd(out.filePath(QStringLiteral("电子发票_逐字.ofd")), size, {page});
}

// One railway and one air form for each seed.
QVector<ExpectedPage> _generate_travel(const QDir& out, unsigned first_seed, int count) {
    QVector<ExpectedPage> pages;
    // The end is exclusive: seed 7 with count 3 draws 7, 8 and 9, six PDFs in all. A count of 0
    // draws nothing and returns an empty list.
    for (unsigned seed = first_seed; seed < first_seed + static_cast<unsigned>(count); ++seed) {
        const struct {
            QString stem;
            TravelTicket ticket;
            PageSizeMm size;
            void (*paint)(Canvas&, const TravelTicket&);
            QString type;
        } forms[] = {{QStringLiteral("铁路电子客票_%1").arg(seed), rail_ticket(seed), {RAIL_WIDTH_MM, RAIL_HEIGHT_MM},
                      paint_rail_ticket, RAIL_TITLE},
                     {QStringLiteral("航空行程单_%1").arg(seed), air_itinerary(seed), {AIR_WIDTH_MM, AIR_HEIGHT_MM},
                      paint_air_itinerary, AIR_TITLE}};
        for (const auto& f : forms) {
            const QString name = f.stem + QStringLiteral(".pdf");
            const auto texts = write_pdf(out.filePath(name), f.size, {[&](Canvas& c) { f.paint(c, f.ticket); }});
            ExpectedPage page{f.stem + QStringLiteral("_1.jpg"), name, 1, f.ticket.doc, {}, texts[0], f.type, false, false, {}};
            page.travel = true;
            pages.append(std::move(page));
        }
    }
    return pages;
}

}  // namespace

// Chooses the mode by the number of arguments and the first one. Returns 0 on success, 1 when
// fonts, folders or files fail, and 2 for a wrong command line.
int main(int argc, char** argv) {
    // Qt reads this variable while QGuiApplication is constructed, so it has to be set before.
    // Offscreen lets the tool run without a display; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QStringLiteral("--lists")) {
        try {
            // Checking first stops the run before any file is drawn in a substitute font.
            check_fonts();
            write_list_set(QDir(args[4]), args[2].toUInt(), args[3].toInt());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sample_generator: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[1] == QStringLiteral("--glyph-by-glyph")) {
        try {
            check_fonts();
            _write_glyph_by_glyph(QDir(args[2]), args.size() == 4 ? args[3].toDouble() : 0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sample_generator: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == QStringLiteral("--travel")) {
        try {
            check_fonts();
            const QDir out(args[2]);
            if (!out.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot create " + args[2].toStdString());
            const QByteArray json = expected_json(_generate_travel(out, args[3].toUInt(), args[4].toInt()));
            save_file(out.filePath(QStringLiteral("expected.json")), [&](QSaveFile& f) { return f.write(json) == json.size(); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sample_generator: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (args.size() > 2) {
        std::fprintf(stderr,
                     "usage: sample_generator [samples folder] | --lists SEED COUNT FOLDER | --glyph-by-glyph FOLDER "
                     "[GAP_EM] | --travel FOLDER SEED COUNT\n");
        return 2;
    }
    const QDir root(args.size() == 2 ? args[1] : QStringLiteral(SAMPLES_DIR));
    try {
        check_fonts();
        // Creates the root too where it is missing.
        for (const QString& sub : {QStringLiteral("invoices"), QStringLiteral("ofd")}) {
            if (!root.mkpath(sub)) throw std::runtime_error("cannot create " + root.filePath(sub).toStdString());
        }
        const auto pages = _generate(QDir(root.filePath(QStringLiteral("invoices"))), QDir(root.filePath(QStringLiteral("ofd"))));
        const QByteArray json = expected_json(pages);
        // Written last, once every sample is in place. A short write returns false, and save_file
        // turns that into an exception.
        save_file(root.filePath(QStringLiteral("expected.json")),
                  [&](QSaveFile& f) { return f.write(json) == json.size(); });
        // Counts pages, not files: the twelve records include two and three from the multi-page
        // PDFs. The cast is there because the width of qsizetype depends on the platform, while
        // %lld needs long long.
        std::printf("wrote %lld page records under %s\n", static_cast<long long>(pages.size()),
                    qPrintable(QDir::toNativeSeparators(root.absolutePath())));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
