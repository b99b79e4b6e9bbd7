#include "parser/invoice_record.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "common/utf8_path.h"
#include "parser/finders.h"
#include "parser/goods_list.h"
#include "parser/invoice_types.h"
#include "parser/missed_quantities.h"
#include "parser/page_frame.h"
#include "parser/reasons.h"
#include "parser/text_lines.h"
#include "parser/total_choice.h"
#include "parser/travel_tickets.h"
#include "parser/qr_fields.h"

namespace tessavel::parser {

namespace {

// No invoice's amount comes near this (face values stop at some ten billion yuan): a larger one
// is a long digit run misread as an amount, or infinity from a run too long for a double. Kept,
// it would let the sums of a single page overflow and cost the whole workbook.
constexpr double MAX_AMOUNT = 1e15;

bool _is_amount(double value) { return std::fabs(value) < MAX_AMOUNT; }  // false for NaN too

// A box without points has no position on the page, so it takes no part in the rules.
std::vector<ocr::Detection> _placed(std::vector<ocr::Detection> detections) {
    std::erase_if(detections, [](const ocr::Detection& d) { return d.box.empty(); });
    return detections;
}

// The engine's remark on what it left out of the file goes with every outcome, after the
// reason when there is one.
InvoiceRecord _with_note(InvoiceRecord record, const std::string& note) {
    if (!note.empty()) record.reason = record.reason.empty() ? note : record.reason + "；" + note;
    return record;
}

// A failure of the file or of the engine, caught as the current exception, is the record's
// reason.
InvoiceRecord _failed(const std::filesystem::path& path) {
    InvoiceRecord record;
    record.file = file_name_utf8(path);
    record.source.file = record.file;
    try {
        throw;
    } catch (const std::exception& e) {
        record.reason = std::string(OCR_FAILED) + e.what();
    } catch (...) {
        record.reason = std::string(OCR_FAILED) + "未知错误";
    }
    return record;
}

InvoiceRecord _parse(const std::filesystem::path& path, ocr::Reading reading) {
    InvoiceRecord record;
    record.file = file_name_utf8(path);

    std::vector<ocr::Detection> detections =
        reading.detections ? _placed(std::move(*reading.detections)) : std::vector<ocr::Detection>{};
    if (detections.empty()) {
        record.reason = NO_TEXT;
        return record;
    }

    // A page read from its text layer holds the rendered page's own positions, at the rules'
    // scale, and is read exactly as rendered.
    if (reading.source != ocr::ReadSource::text_layer) {
        const PageFrame frame = measure_frame(detections);
        detections = in_rule_frame(std::move(detections), frame);
    }

    std::vector<TextLine> lines;
    lines.reserve(detections.size());
    for (const ocr::Detection& d : detections) lines.push_back(_center(d));
    const double width = _page_width(detections);
    const std::string full_text = _full_text(lines);

    record.invoice_no = _find_invoice_no(full_text, lines, width);
    record.date = _find_date(full_text);
    std::tie(record.buyer, record.seller) = _find_parties(lines);
    ItemTable table = _read_item_table(lines);
    fill_missed_quantities(table);
    record.total = choose_total(full_text, lines, table, record.figures);
    record.items = std::move(table.items);
    record.invoice_code = _find_invoice_code(full_text);
    record.invoice_type = _find_invoice_type(lines);
    record.check_code = _find_check_code(lines);
    std::tie(record.buyer_tax_id, record.seller_tax_id) = _find_tax_ids(lines, record.buyer, record.seller);
    if (is_travel_ticket(record.invoice_type)) _read_travel_ticket(record, lines);
    apply_invoice_qr(record, reading.codes);
    if (_is_goods_list(lines)) {
        _mark_goods_list(record, lines);
        return record;
    }

    // A total or item amount beyond any invoice's counts as not found.
    const bool items_are_amounts = std::all_of(record.items.begin(), record.items.end(),
                                               [](const LineItem& item) { return _is_amount(item.amount); });
    if (record.invoice_no.empty()) record.reason = NO_INVOICE_NO;
    else if (!record.total || !_is_amount(*record.total)) record.reason = NO_TOTAL;
    else if (record.items.empty() || !items_are_amounts) record.reason = NO_ITEMS;
    else record.ok = true;
    return record;
}

}  // namespace

InvoiceRecord parse_image(ocr::OcrEngine& engine, const std::filesystem::path& path) {
    ocr::PageImage page;
    try {
        page = ocr::read_page_image(path);
    } catch (...) {
        return _failed(path);
    }
    return parse_page(engine, page);
}

InvoiceRecord parse_page(ocr::OcrEngine& engine, const ocr::PageImage& page) {
    ocr::Reading reading;
    try {
        reading = engine.read(page);
    } catch (...) {
        return _failed(page.path);
    }
    std::string note = std::move(reading.note);
    const bool from_layer = reading.source == ocr::ReadSource::text_layer;
    InvoiceRecord record = _with_note(_parse(page.path, std::move(reading)), note);
    record.source.file = record.file;
    record.source.channel = from_layer               ? Channel::text_layer
                            : record.figures.qr_read ? Channel::qr_ocr
                                                     : Channel::ocr;
    return record;
}

}  // namespace tessavel::parser
