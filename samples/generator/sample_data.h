#pragma once
// The fictional documents the samples show. Everything drawn and everything expected comes
// from here, so the pictures and expected.json cannot disagree.

#include <QString>
#include <QVector>

#include "money_text.h"

namespace samples {

struct Party {
    QString name;
    QString tax_id;         ///< 18-character unified social credit code
    QString address_phone;
    QString bank_account;
};

struct Item {
    QString name;
    QString model;  // 规格型号
    QString unit;
    int qty = 1;
    Cents unit_price = 0;
    int tax_rate_pct = 0;   ///< negative: a fee item without tax
    bool list_pointer = false;  ///< "（详见销货清单）": the goods are on the list pages; no quantity printed
    int qty_decimals = 0;       ///< qty counts tenths (1) or hundredths (2) of the unit

    /// The quantity as printed: "5", "2.5", "12.75".
    QString qty_text() const;
    /// Price times quantity, rounded half up to the cent.
    Cents amount() const;
    /// Tax rounded half up to the cent, as the tax-control software does.
    Cents tax() const { return tax_rate_pct <= 0 ? 0 : (amount() * tax_rate_pct + 50) / 100; }
};

struct Document {
    QString number;        ///< 发票号码 / 票据号码
    QString code;          ///< 发票代码 / 票据代码; empty on fully electronic invoices
    QString check_code;    ///< 校验码
    int year = 0, month = 0, day = 0;
    Party buyer;           ///< on receipts: the payer (交款人)
    Party seller;          ///< on receipts: the receiving unit (收款单位)
    QVector<Item> items;
    QString drawer;        ///< 开票人 / 收款人
    QString reviewer;      ///< 复核
    Cents extra_charges = 0;  ///< charges the total holds beside the lines (an itinerary's fuel and fund)

    Cents amount_sum() const;
    Cents tax_sum() const;
    Cents total() const { return amount_sum() + tax_sum() + extra_charges; }
    QString date_iso() const;   ///< 2024-05-06
    QString date_cn() const;    ///< 2024年05月06日
};

Document office_supplies_invoice();   // 电子发票_办公用品.pdf and its OFD twin
Document phone_photo_invoice();       // 电子发票_手机拍照.jpg: a later order from the same seller
Document it_services_invoice();       // page 1 of 电子发票_多页.pdf
Document old_vat_invoice();           // 增值税普通发票_旧版.jpg
Document wholesale_invoice();         // 电子发票_销货清单.pdf: 38 goods on two list pages
/// The invoice page of a document with a list: one item "（详见销货清单）" for all its goods.
Document with_list_pointer(const Document& doc);
/// A unified social credit code: the 17 characters of `base` and the check character of GB 32100.
QString credit_code(const QString& base);
Document medical_receipt();           // 医疗收费票据_明细.png
Document non_tax_receipt();           // 非税收入票据.png

}  // namespace samples
