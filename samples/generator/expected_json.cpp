/*
 * Turns the drawn pages into one indented JSON text that states what a reader of them should find.
 * For each page, _page_json builds an object from the page's document, or from its reason where
 * there is none, and expected_json stores it under the page's name while adding that name to the
 * entry of its source file. A text that a page does not carry becomes an empty string and a
 * missing number becomes null, so zero stays a real value.
 */
#include "expected_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace samples {

namespace {

// The division is done in double so the cents survive: 12345 becomes 123.45.
QJsonValue _money(Cents cents) { return static_cast<double>(cents) / 100; }

// The 20-digit 校验码 of an invoice, its groups' spaces left out; receipts print a short code
// of their own instead, which is no such field.
QString _check_code(const Document& d) {
    // Works on a copy, because the spaces have to go before the anchored pattern can match and the
    // document itself must stay as it was.
    QString digits = d.check_code;
    digits.remove(QLatin1Char(' '));
    static const QRegularExpression TWENTY_DIGITS(QStringLiteral("^[0-9]{20}$"));
    return TWENTY_DIGITS.match(digits).hasMatch() ? digits : QString();
}

// A line that only points to a separate list keeps its name, amount, rate and tax, but has no
// quantity, model, unit or price of its own. With priced false, only the unit price turns null.
QJsonObject _item_json(const Item& item, bool priced) {
    // A negative rate marks a line without tax. A rate of 0 still counts as taxed and is written
    // as 0, not null; 13 is written as 0.13.
    const bool taxed = item.tax_rate_pct >= 0;
    return QJsonObject{{"name", item.name},
                       {"qty", item.list_pointer ? QString() : item.qty_text()},
                       {"amount", _money(item.amount())},
                       {"model", item.list_pointer ? QString() : item.model},
                       {"unit", item.list_pointer ? QString() : item.unit},
                       {"unit_price", item.list_pointer || !priced ? QJsonValue::Null : _money(item.unit_price)},
                       {"rate", taxed ? QJsonValue(item.tax_rate_pct / 100.0) : QJsonValue::Null},
                       {"tax", taxed ? _money(item.tax()) : QJsonValue::Null}};
}

QJsonObject _page_json(const ExpectedPage& page) {
    QJsonObject o;
    o["source"] = page.source;
    o["page"] = page.page;
    QJsonArray items;
    if (page.doc) {
        const Document& d = *page.doc;
        o["invoice_no"] = d.number;
        o["date"] = d.date_iso();
        o["buyer"] = d.buyer.name;
        o["seller"] = d.seller.name;
        o["total"] = _money(d.total());
        o["type"] = page.type;
        o["code"] = page.receipt ? QString() : d.code;
        o["check_code"] = _check_code(d);
        o["buyer_tax_id"] = d.buyer.tax_id;
        o["seller_tax_id"] = page.receipt ? QString() : d.seller.tax_id;
        o["amount_sum"] = page.travel ? QJsonValue::Null : _money(d.amount_sum());
        o["tax_sum"] = page.receipt || page.travel ? QJsonValue::Null : _money(d.tax_sum());
        for (const Item& item : d.items) items.append(_item_json(item, !page.travel));
    } else {
        // Without a document these four keys are still present but empty, while type, code, tax
        // numbers and sums are left out altogether.
        for (const char* key : {"invoice_no", "date", "buyer", "seller"}) o[key] = QString();
        o["total"] = QJsonValue::Null;
        o["expected_reason"] = page.reason;
    }
    o["items"] = items;
    o["texts"] = QJsonArray::fromStringList(page.texts);
    // Only the varied pages draw a code that decodes; the samples' entries stay as they were.
    if (!page.qr.isEmpty()) o["qr"] = page.qr;
    return o;
}

}  // namespace

QByteArray expected_json(const QVector<ExpectedPage>& pages) {
    QJsonObject files;
    QJsonObject by_page;
    for (const ExpectedPage& page : pages) {
        // A source seen for the first time yields an empty object here. Qt hands out copies, so
        // both the array and the object must be stored back or the added name is lost.
        QJsonObject file = files[page.source].toObject();
        QJsonArray names = file["pages"].toArray();
        names.append(page.name);
        file["pages"] = names;
        files[page.source] = file;
        // Page names must be unique: a repeated one would replace the earlier entry here yet be
        // listed twice under its file.
        by_page[page.name] = _page_json(page);
    }
    QJsonObject root;
    root["note"] = QStringLiteral(
        "Written by samples/generator from the data it draws. 'files': each file of "
        "samples/invoices and the page images a run reads from it; 'pages': per page image.");
    root["files"] = files;
    root["pages"] = by_page;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace samples
