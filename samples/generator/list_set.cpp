/*
 * Makes a reproducible set of invoices whose goods stand on separate list pages, and writes it as
 * PDFs, renders and photos with the expected readings. listed_invoices draws the data from one
 * random generator; write_list_set turns each invoice into page painters and uses those same
 * painters for all three outputs, so they show the same content. The expected values come from the
 * full document, not from the copy whose invoice page merely points to the list. The folders are
 * created first and the JSON is written last, after the pages it describes.
 */
#include "list_set.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>
#include <stdexcept>

#include "page_files.h"
#include "photo_effect.h"
#include "vat_paper_invoice.h"

namespace samples {

namespace {

// The order matters: _listed compares with KINDS[2] to choose the length of the invoice code.
const QString KINDS[] = {QStringLiteral("增值税电子普通发票"), QStringLiteral("增值税普通发票"),
                         QStringLiteral("增值税专用发票")};
const QString CATEGORIES[] = {QStringLiteral("*日用杂品*"), QStringLiteral("*文具*"), QStringLiteral("*纸制品*"),
                              QStringLiteral("*金属制品*"), QStringLiteral("*塑料制品*"), QStringLiteral("*电线电缆*"),
                              QStringLiteral("*清洁用品*"), QStringLiteral("*劳保用品*")};
const QString GOODS[] = {QStringLiteral("收纳箱"),   QStringLiteral("签字笔"),   QStringLiteral("复印纸"),
                         QStringLiteral("文件夹"),   QStringLiteral("不锈钢挂钩"), QStringLiteral("电源线"),
                         QStringLiteral("洗手液"),   QStringLiteral("劳保手套"), QStringLiteral("垃圾袋"),
                         QStringLiteral("订书机"),   QStringLiteral("白板笔"),   QStringLiteral("档案盒"),
                         QStringLiteral("插线板"),   QStringLiteral("拖把"),     QStringLiteral("抹布"),
                         QStringLiteral("安全帽"),   QStringLiteral("胶带"),     QStringLiteral("计算器"),
                         QStringLiteral("便利贴"),   QStringLiteral("网线"),     QStringLiteral("螺丝刀套装")};
const QString UNITS[] = {QStringLiteral("个"), QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("盒"),
                         QStringLiteral("支"), QStringLiteral("包"), QStringLiteral("套"), QStringLiteral("米"),
                         QStringLiteral("卷"), QStringLiteral("把")};
// The blank entry stands twice on purpose of weight: with a uniform pick, about two lines in nine
// carry no model.
const QString MODELS[] = {QString(), QString(), QStringLiteral("A4"), QStringLiteral("0.5mm"), QStringLiteral("XL-200"),
                          QStringLiteral("500ml"), QStringLiteral("3*2.5"), QStringLiteral("大号"), QStringLiteral("GB-6")};
const QString BUYERS[] = {QStringLiteral("杭州某某网络科技有限公司"), QStringLiteral("成都某某物业管理有限公司"),
                          QStringLiteral("武汉某某医疗器械有限公司"), QStringLiteral("广州某某餐饮管理有限公司")};
const QString SELLERS[] = {QStringLiteral("义乌某某日用品批发部"), QStringLiteral("深圳某某办公用品有限公司"),
                           QStringLiteral("天津某某五金交电有限公司"), QStringLiteral("长沙某某商贸有限公司")};
const int RATES[] = {13, 9, 6, 3, 1};

// The array's length is deduced from the table, so entries can be added freely, though that
// changes what a given seed draws. The distribution includes both ends, hence N - 1.
template <class T, std::size_t N>
const T& _pick(std::mt19937& rng, const T (&values)[N]) {
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

int _between(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Built as text because leading zeros count: a number such as 00412345 must keep its eight digits.
QString _digits(std::mt19937& rng, int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(u'0' + _between(rng, 0, 9));
    return s;
}

// All values come from the one generator passed in, so adding, removing or moving a draw changes
// everything drawn after it, including the invoices that follow.
ListedInvoice _listed(std::mt19937& rng) {
    ListedInvoice l;
    Document& d = l.doc;
    l.look.invoice_kind = _pick(rng, KINDS);
    l.look.older_name_heading = _between(rng, 0, 1) == 1;
    l.look.yen_on_sums = _between(rng, 0, 1) == 1;
    d.number = _digits(rng, 8);
    // With the leading 0, the last kind gets a code of 10 digits and the others one of 12.
    d.code = QStringLiteral("0") + _digits(rng, l.look.invoice_kind == KINDS[2] ? 9 : 11);
    d.check_code = _digits(rng, 20);
    // Days stop at 28 so that the date exists in every month.
    d.year = _between(rng, 2019, 2024), d.month = _between(rng, 1, 12), d.day = _between(rng, 1, 28);
    // Eleven fixed characters and seven drawn digits make an 18-character tax number.
    d.buyer = {_pick(rng, BUYERS), QStringLiteral("91330106MA2") + _digits(rng, 7), {}, {}};
    d.seller = {_pick(rng, SELLERS), QStringLiteral("92330782MA2") + _digits(rng, 7), {}, {}};
    d.drawer = QStringLiteral("王芳");
    // One rate for the list: the invoice's one line states its tax, which then is the lines' sum
    // to the cent (whole-yuan prices make every line's tax exact).
    const int rate = _pick(rng, RATES);
    // At the default 22 lines a page, 20 lines fill one list page and 100 lines need five.
    const int lines = _between(rng, 20, 100);
    for (int i = 0; i < lines; ++i) {
        const QString name = _pick(rng, CATEGORIES) + _pick(rng, GOODS);
        // The price is drawn in whole yuan and held in cents: 37 becomes 3700. Three of them at
        // 13% give an amount of 11100 cents and a tax of exactly 1443, so no rounding is involved.
        // Inside the braces the draws run from left to right, which fixes their order.
        d.items.append({name, _pick(rng, MODELS), _pick(rng, UNITS), _between(rng, 1, 60),
                        static_cast<Cents>(_between(rng, 1, 400)) * 100, rate});
    }
    return l;
}

QJsonValue _money(Cents cents) { return static_cast<double>(cents) / 100; }

// Takes the sums and lines from the full document. The line number counts from 1 across all list
// pages, and the quantity is written as text while prices and amounts are numbers.
QJsonObject _expected(const ListedInvoice& l, const QStringList& files) {
    QJsonArray lines;
    for (qsizetype i = 0; i < l.doc.items.size(); ++i) {
        const Item& item = l.doc.items[i];
        lines.append(QJsonObject{{"seq", static_cast<int>(i + 1)},
                                 {"name", item.name},
                                 {"model", item.model},
                                 {"unit", item.unit},
                                 {"qty", QString::number(item.qty)},
                                 {"unit_price", _money(item.unit_price)},
                                 {"amount", _money(item.amount())},
                                 {"rate", item.tax_rate_pct / 100.0},
                                 {"tax", _money(item.tax())}});
    }
    return QJsonObject{{"invoice_no", l.doc.number},   {"code", l.doc.code},
                       {"amount_sum", _money(l.doc.amount_sum())}, {"tax_sum", _money(l.doc.tax_sum())},
                       {"total", _money(l.doc.total())}, {"files", QJsonArray::fromStringList(files)},
                       {"lines", lines}};
}

// The invoice page first, then the list's pages.
QVector<PagePainter> _painters(const ListedInvoice& l, unsigned seed) {
    Document pointing = with_list_pointer(l.doc);
    // The caller's seed is a multiple of 100 plus the invoice's index, so its parity is that of
    // the index: the first, third and fifth invoices get this wording.
    if (seed % 2 == 0) pointing.items.front().name = QStringLiteral("详见销货清单");
    // The painters run after this function has returned, so they capture their data by value; a
    // reference to a local would dangle.
    QVector<PagePainter> pages{[pointing, seed](Canvas& c) { paint_vat_paper_invoice(c, pointing, seed); }};
    const int count = l.pages();
    for (int p = 0; p < count; ++p) {
        const int first = p * l.per_page;
        const int n = std::min<int>(l.per_page, static_cast<int>(l.doc.items.size()) - first);
        pages.append([l, first, n, p, count](Canvas& c) { paint_national_list(c, l.doc, l.look, first, n, p + 1, count); });
    }
    return pages;
}

// Creates the folder with any missing parents; one that already exists counts as success, so a set
// can be written again to the same place.
void _mkpath(const QDir& dir) {
    if (!dir.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot create " + dir.path().toStdString());
}

}  // namespace

QVector<ListedInvoice> listed_invoices(unsigned seed, int count) {
    std::mt19937 rng(seed);
    QVector<ListedInvoice> out;
    // One generator runs through all the invoices, so a larger count with the same seed keeps the
    // earlier invoices and only adds more.
    for (int i = 0; i < count; ++i) out.append(_listed(rng));
    return out;
}

void write_list_set(const QDir& out, unsigned seed, int count) {
    const QDir pdf(out.filePath(QStringLiteral("pdf"))), render(out.filePath(QStringLiteral("render"))),
        photo(out.filePath(QStringLiteral("photo")));
    for (const QDir& d : {pdf, render, photo}) _mkpath(d);
    const PageSizeMm invoice_size{PAPER_INVOICE_WIDTH_MM, PAPER_INVOICE_HEIGHT_MM};
    const PageSizeMm list_size{NATIONAL_LIST_WIDTH_MM, NATIONAL_LIST_HEIGHT_MM};
    QJsonArray documents;
    const QVector<ListedInvoice> invoices = listed_invoices(seed, count);
    for (int k = 0; k < invoices.size(); ++k) {
        const ListedInvoice& l = invoices[k];
        // Gives each invoice a page seed of its own: seed 7 and index 2 make 702. Neighbouring
        // seeds share no page seeds as long as the count is at most 100.
        const unsigned page_seed = seed * 100 + static_cast<unsigned>(k);
        const QVector<PagePainter> pages = _painters(l, page_seed);
        // The running number keeps the file names apart even if two invoices draw the same invoice
        // number.
        const QString stem = QStringLiteral("清单%1_%2").arg(k + 1).arg(l.doc.number);
        // The invoice and its list in one PDF, or the list in a file of its own.
        QStringList files;
        // Alternates by index, so a set of two or more invoices holds both arrangements. The names
        // recorded in files carry no folder, since they are relative to pdf.
        if (k % 2 == 0) {
            files << stem + QStringLiteral(".pdf");
            write_pdf(pdf.filePath(files.back()), invoice_size, pages, list_size);
        } else {
            files << stem + QStringLiteral("_发票.pdf") << stem + QStringLiteral("_清单.pdf");
            write_pdf(pdf.filePath(files[0]), invoice_size, {pages.front()});
            write_pdf(pdf.filePath(files[1]), list_size, pages.mid(1));
        }
        // Pages are numbered through from the invoice, also where the PDFs are split. A render and
        // its photo share one name in their two folders, which is how they are matched.
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const PageSizeMm size = p == 0 ? invoice_size : list_size;
            const QImage img = render_page(size, IMAGE_DPI, pages[p], nullptr);
            const QString name = QStringLiteral("%1_%2.jpg").arg(stem).arg(p + 1);
            save_image(render.filePath(name), img, 90);
            // The invoice page is photographed in landscape and the list pages in portrait.
            const QSize shot = p == 0 ? QSize(3000, 2250) : QSize(2250, 3000);
            // Spreads the tilt by arithmetic instead of a random draw. For a non-negative sum it
            // lies between -2.5 and 2.4: page seed 702 and p = 1 give 4917, remainder 17, then -8
            // and so -0.8.
            const double angle = static_cast<double>(static_cast<int>(page_seed * 7 + p * 3) % 50 - 25) / 10;
            save_image(photo.filePath(name), phone_photo(img, shot, angle, page_seed + static_cast<unsigned>(p)), 80);
        }
        documents.append(_expected(l, files));
    }
    // The seed is stored as a double, which holds every 32-bit unsigned value exactly.
    const QByteArray json = QJsonDocument(QJsonObject{{"seed", static_cast<double>(seed)}, {"invoices", documents}})
                                .toJson(QJsonDocument::Indented);
    // A short or failed write returns a different count, so the callback then reports false.
    save_file(out.filePath(QStringLiteral("expected.json")), [&](QSaveFile& f) { return f.write(json) == json.size(); });
}

}  // namespace samples
