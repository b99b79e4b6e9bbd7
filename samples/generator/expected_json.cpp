/*
 * Turns the drawn pages into one JSON document with two views of the same list: the page names
 * grouped by source file, and the expected content keyed by page name. Page names must be unique,
 * because a second page of the same name replaces the first under 'pages'.
 */
#include "expected_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace samples {

namespace {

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
        // Cents become a decimal number: 12345 is written as 123.45.
        o["total"] = static_cast<double>(d.total()) / 100;
        for (const Item& item : d.items) {
            items.append(QJsonObject{{"name", item.name},
                                     {"qty", item.list_pointer ? QString() : QString::number(item.qty)},
                                     {"amount", static_cast<double>(item.amount()) / 100}});
        }
    } else {
        // The keys stay present on a page without an invoice, with empty strings, a null total and
        // an empty items array, so readers can treat all pages alike.
        for (const char* key : {"invoice_no", "date", "buyer", "seller"}) o[key] = QString();
        o["total"] = QJsonValue::Null;
        o["expected_reason"] = page.reason;
    }
    o["items"] = items;
    o["texts"] = QJsonArray::fromStringList(page.texts);
    return o;
}

}  // namespace

QByteArray expected_json(const QVector<ExpectedPage>& pages) {
    QJsonObject files;
    QJsonObject by_page;
    for (const ExpectedPage& page : pages) {
        // toObject and toArray return copies, so the extended list has to be stored back. A source
        // met for the first time yields an empty object.
        QJsonObject file = files[page.source].toObject();
        QJsonArray names = file["pages"].toArray();
        names.append(page.name);
        file["pages"] = names;
        files[page.source] = file;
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
