#pragma once
// samples/expected.json: for every sample file and every page image the run works on, what a
// person reading the page would write down, and the key strings printed on it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "sample_data.h"

namespace samples {

struct ExpectedPage {
    QString name;      ///< the image the run reads: the file itself, or <stem>_<n>.jpg of a PDF page
    QString source;    ///< file name in samples/invoices
    int page = 1;
    std::optional<Document> doc;  ///< none: the page holds no invoice
    QString reason;    ///< why the page yields no record; empty when doc is set
    QStringList texts;
    QString type;      ///< the invoice type its title names, as the record writes it
    bool receipt = false;  ///< a fee receipt: 票据代码, no 发票代码, no tax, no seller's tax number
    bool travel = false;   ///< a travel ticket: no totals row, its one line's price not printed
    QString qr;            ///< the text of the page's QR code where one that decodes is drawn
};

QByteArray expected_json(const QVector<ExpectedPage>& pages);

}  // namespace samples
