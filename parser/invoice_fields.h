#pragma once
// The recognition record and its parts: plain data handed from the parser to the run, the
// checks and the workbook. No engine here, so the floors above the parser see only fields.

#include <optional>
#include <string>
#include <vector>

namespace tessavel::parser {

/// One line of an invoice's item table.
struct LineItem {
    std::string name;
    std::string qty;   ///< as written, whitespace removed; empty when none was found
    double amount = 0;
    std::optional<double> tax{};  ///< the row's 税额, where the table has that column and it was read
    std::string model{};           ///< 规格型号 as printed, trimmed; "" when none
    std::string unit{};           ///< 单位 as printed, trimmed; "" when none
    std::optional<double> unit_price{};  ///< 单价 (a fee receipt's 标准)
    std::optional<double> rate{};        ///< 税率 as a fraction of 1 (13 % is 0.13); none for 免税 or unread
    std::optional<int> seq{};            ///< 序号 where the table numbers its lines (a list of goods)
};

/// Where a record's grand total was taken from.
enum class TotalSource { figures, words };

/// What the page itself says about its sums, kept beside the fields for the checks that hold a
/// record against its own arithmetic. Filled by the parser; nothing later changes it.
struct PageFigures {
    std::optional<double> total_in_figures;  ///< the grand total's figures (小写) as read
    std::optional<double> total_in_words;    ///< the grand total in words (大写), parsed whole
    std::optional<double> sum_row_amount;    ///< the 合计 row's amount
    std::optional<double> sum_row_tax;       ///< the 合计 row's tax
    TotalSource total_source = TotalSource::figures;
    std::string total_note;  ///< why figures or words were taken when they disagreed; else ""
    /// Each figure read another way than as first read because another source on the page
    /// confirms that reading (parser/figure_readings.h): what was read and what was kept.
    std::vector<std::string> reading_notes;
    /// Where the page's QR code was read: how its fields differ from what the page reads and
    /// which figure the record kept ("" when they agree or no code was read).
    std::string qr_note;
    bool qr_read = false;  ///< number, date, code and type came from the page's QR code
    /// An air itinerary's charges beside its fare and tax, which its 合计 holds too; none elsewhere.
    std::optional<double> fuel_surcharge;    ///< 燃油附加费
    std::optional<double> development_fund;  ///< 民航发展基金
    /// Where the fields came from the invoice XML the page's OFD carries: what the page's own
    /// drawing reads otherwise, field by field ("" when they agree or there is no such XML).
    std::string xml_note;
};

/// The journey a travel ticket (railway e-ticket, air itinerary) is for, as printed; "" for
/// what was not read.
struct Journey {
    std::string from, to;   ///< stations without "站"; on the air form city and airport ("北京首都")
    std::string service;    ///< 车次 ("G1") or 航班号 ("MU5102")
    std::string carrier;    ///< 承运人 (air)
    std::string date;       ///< the day of travel, year-month-day
    std::string time;       ///< departure, "08:00"
    std::string seat_class; ///< "二等座"; on the air form its 座位等级 ("Y")
    std::string seat;       ///< "05车12A号" (rail)
    std::string passenger;
    std::string passenger_id;  ///< as printed: masked on the railway ticket
    std::string ticket_no;     ///< 电子客票号 / 电子客票号码
};

/// How a record's fields were read, the most exact first.
enum class Channel {
    xml,         ///< the invoice's own XML, every field as written
    text_layer,  ///< the text a PDF or OFD page draws
    qr_ocr,      ///< the page's QR code, the rest by OCR
    ocr,         ///< OCR of the pixels alone
};

/// The user's file a record was read from: the document for a rendered page.
struct RecordSource {
    std::string file;  ///< bare name in the chosen folder
    int page = 0;      ///< the document's page, from 1; 0 for a file that is no document of pages
    Channel channel = Channel::ocr;
};

/// Which kind of page a record was read from.
enum class PageKind {
    invoice,     ///< an invoice or receipt
    goods_list,  ///< a 销货清单 page: its items belong to the invoice with the same number
};

/// The 销货清单 pages whose items were merged into an invoice's record.
struct GoodsList {
    std::vector<std::string> pages;      ///< bare file names of the list pages, in order
    std::optional<double> stated_total;  ///< the lists' 总计, or the sum of their 小计s
};

struct InvoiceRecord {
    std::string file;        ///< bare file name of the image
    std::string invoice_no;
    std::string invoice_code;  ///< 发票代码 where printed, else ""
    std::string invoice_type;  ///< 发票类型 (parser/invoice_types.h); "" for a page without text
    std::string date;        ///< year-month-day
    std::string buyer;
    std::string seller;
    std::string buyer_tax_id;   ///< 纳税人识别号 / 统一社会信用代码 of the buyer (on receipts the payer), else ""
    std::string seller_tax_id;  ///< the seller's, else ""
    std::string check_code;     ///< 校验码: 20 digits where printed, else ""
    std::vector<LineItem> items;
    std::optional<double> total;  ///< 0 is a value
    bool ok = false;
    std::string reason;      ///< empty exactly when ok
    PageKind kind = PageKind::invoice;
    PageFigures figures;  ///< its sum row's amount and tax are the record's 合计金额 and 合计税额
    GoodsList goods_list;
    std::string merged_into;  ///< a list page's: the file of the invoice that took its items; else ""
    RecordSource source;
    /// The other files of the same invoice, whose records this one stands for (in record order).
    std::vector<RecordSource> other_files{};
    /// A record of one of those: the file of the record that stands for it; else "".
    std::string same_as{};
    std::optional<Journey> journey;  ///< a travel ticket's; none on other pages
};

}  // namespace tessavel::parser
