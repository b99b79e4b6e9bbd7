/*
 * Turns XML invoice data, still text in its amounts, into the record used for pages. The
 * path-based entry loads the bytes, has them parsed and hands the result to the same conversion
 * that callers with a parsed invoice use directly. Text that is no plain decimal becomes a missing
 * value instead of an error, while failures of the file itself are thrown and end as the reason of
 * an otherwise bare record.
 */
#include "prepare/xml/xml_record.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/error.h"
#include "common/file_system.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "parser/amount_in_words.h"

namespace tessavel::prepare {

namespace {

// A decimal as the file writes it ("1060.00", "943.3962264151", "-5"); no value for anything
// else, the empty text included.
std::optional<double> _number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Just one leading minus is passed over; "+5", "1,060.00" and "1e3" all fail in the loop.
    std::size_t i = text.front() == '-' ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    // Catches "-", "." and "-.", which pass the loop without holding a number.
    if (!digits) return std::nullopt;
    // strtod would also take exponents, hex and "inf", which the loop has ruled out by now. The
    // copy supplies the terminating null that a string_view lacks.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    // A digit string too long for a double comes back as infinity and is dropped here.
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "0.06" as it stands, "6%" as a percent; "免税" and the like give none.
std::optional<double> _rate(std::string_view text) {
    if (text.ends_with('%')) {
        // "6%" gives 6 and then 0.06; a lone "%" leaves empty text and so no rate.
        const auto percent = _number(text.substr(0, text.size() - 1));
        return percent ? std::optional<double>(*percent / 100.0) : std::nullopt;
    }
    return _number(text);
}

// The file's bytes, refused by its size before any is read.
std::string _bytes(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = file_size_of(path, ec);
    if (ec) throw IoError("无法读取 XML 文件：" + system_error_text(ec));
    if (size > MAX_INVOICE_XML_BYTES) throw DocumentError("XML 文件过大，不是发票");
    std::ifstream in(system_path(path), std::ios::binary);
    if (!in) throw IoError("无法读取 XML 文件");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

parser::InvoiceRecord read_xml_record(const std::filesystem::path& path) {
    // Taken outside the try because the record built in the catch needs it too.
    const std::string file = file_name_utf8(path);
    try {
        return record_of_xml(read_invoice_xml(_bytes(path)), file);
    } catch (const std::exception& e) {
        parser::InvoiceRecord record;
        record.file = file;
        record.source = {file, 0, parser::Channel::xml};
        record.reason = e.what();
        return record;
    }
}

parser::InvoiceRecord record_of_xml(const XmlInvoice& invoice, const std::string& file) {
    parser::InvoiceRecord record;
    record.file = file;
    record.source = {file, 0, parser::Channel::xml};
    record.invoice_no = invoice.number;
    record.invoice_code = invoice.code;
    record.invoice_type = invoice.type;
    record.date = invoice.date;
    record.buyer = invoice.buyer;
    record.seller = invoice.seller;
    record.buyer_tax_id = invoice.buyer_tax_id;
    record.seller_tax_id = invoice.seller_tax_id;
    record.check_code = invoice.check_code;
    for (const XmlInvoiceLine& line : invoice.lines) {
        parser::LineItem item;
        item.name = line.name;
        item.qty = line.quantity;
        // A line's amount falls back to 0 when it is missing or unreadable, whereas tax, unit
        // price and rate stay empty, so a 0 here may mean "not stated".
        item.amount = _number(line.amount).value_or(0);
        item.tax = _number(line.tax);
        item.model = line.model;
        item.unit = line.unit;
        item.unit_price = _number(line.unit_price);
        item.rate = _rate(line.rate);
        record.items.push_back(std::move(item));
    }
    record.total = _number(invoice.total);
    record.figures.total_in_figures = record.total;
    record.figures.total_in_words = parser::parse_amount_in_words(invoice.total_in_words);
    record.figures.sum_row_amount = _number(invoice.amount_without_tax);
    record.figures.sum_row_tax = _number(invoice.tax);
    // The total alone decides: a stated 0.00 counts as present, and missing lines or a missing
    // number do not change the outcome.
    record.ok = record.total.has_value();
    if (!record.ok) record.reason = "电子发票 XML 中没有价税合计";
    return record;
}

}  // namespace tessavel::prepare
