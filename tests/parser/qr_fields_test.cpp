/*
 * Checks how an invoice's QR code is laid over the record read from its page. Each case builds a
 * record from the page's reading, hands it the texts of the codes found and compares fields, type
 * and note afterwards. A code's value replaces a differing one and the note tells both, unless the
 * code's amount is merely the page's rounded to whole yuan. A field the page left empty is filled
 * without a note, and texts that are no invoice code are passed over.
 */
#include "parser/qr_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tessavel::parser::apply_invoice_qr;
using tessavel::parser::InvoiceRecord;

// What the page read before its code was taken into account.
struct PageRead {
    std::string number, date, code;
    // The code's amount is held against one of these two by its kind: kind 10 against the sum
    // row's amount, kind 32 against the total.
    std::optional<double> total, sum_row_amount;
};

struct QrCase {
    const char* name;
    PageRead page;
    std::vector<std::string> codes;
    PageRead expected;
    std::string type;
    std::vector<std::string> note_parts;  ///< each in the note; none: the note is empty
};

void PrintTo(const QrCase& c, std::ostream* os) { *os << c.name; }

class QrFields : public ::testing::TestWithParam<QrCase> {};

TEST_P(QrFields, TakeTheCodesFieldsAndSayWhatDiffered) {
    const QrCase& c = GetParam();
    InvoiceRecord r;
    r.invoice_no = c.page.number;
    r.date = c.page.date;
    r.invoice_code = c.page.code;
    // No code in the table stands for this type, so a changed type shows that a code was taken and
    // an unchanged one that none was.
    r.invoice_type = "增值税普通发票";
    r.total = c.page.total;
    r.figures.sum_row_amount = c.page.sum_row_amount;
    apply_invoice_qr(r, c.codes);
    EXPECT_EQ(r.invoice_no, c.expected.number);
    EXPECT_EQ(r.date, c.expected.date);
    EXPECT_EQ(r.invoice_code, c.expected.code);
    EXPECT_EQ(r.total, c.expected.total);
    EXPECT_EQ(r.figures.sum_row_amount, c.expected.sum_row_amount);
    EXPECT_EQ(r.invoice_type, c.type);
    // The loop below does not run for an empty list, so without this line an unexpected note would
    // go unseen.
    if (c.note_parts.empty()) EXPECT_EQ(r.figures.qr_note, "");
    for (const std::string& part : c.note_parts) EXPECT_NE(r.figures.qr_note.find(part), std::string::npos) << r.figures.qr_note;
}

// The 100.00 is before tax and meets the sum row, so a page total of 113.0 beside it is no
// difference.
const std::string OLDER = "01,10,044001900111,12345678,100.00,20240315,12345678901234567890,A1B2,";
const std::string DIGITAL = "01,32,,24442000000123456789,113.00,20241105,,C0FF";

// In whole_yuan_code_rounds_the_page the code says 10000 and the page 10000.4, which rounds to it:
// the finer page amount stays.
INSTANTIATE_TEST_SUITE_P(
    Pages, QrFields,
    ::testing::Values(
        QrCase{"agrees", {"12345678", "2024-03-15", "044001900111", 113.0, 100.0}, {OLDER},
               {"12345678", "2024-03-15", "044001900111", 113.0, 100.0}, "增值税电子普通发票", {}},
        QrCase{"number_misread", {"12346678", "2024-03-15", "044001900111", 113.0, 100.0}, {OLDER},
               {"12345678", "2024-03-15", "044001900111", 113.0, 100.0}, "增值税电子普通发票",
               {"发票号码二维码为 12345678", "票面读作 12346678", "取二维码"}},
        QrCase{"fields_not_read", {"", "", "", std::nullopt, std::nullopt}, {OLDER},
               {"12345678", "2024-03-15", "044001900111", std::nullopt, 100.0}, "增值税电子普通发票", {}},
        QrCase{"amount_misread_older", {"12345678", "2024-03-15", "044001900111", 113.0, 160.0}, {OLDER},
               {"12345678", "2024-03-15", "044001900111", 113.0, 100.0}, "增值税电子普通发票",
               {"合计金额二维码为 100.00", "票面读作 160.00"}},
        QrCase{"digital_total", {"24442000000123456789", "2024-11-05", "", 118.0, 100.0}, {DIGITAL},
               {"24442000000123456789", "2024-11-05", "", 113.0, 100.0}, "电子发票（普通发票）",
               {"价税合计二维码为 113.00", "票面读作 118.00"}},
        QrCase{"whole_yuan_code_rounds_the_page", {"87654321", "2020-02-29", "1100191130", 11300.3, 10000.4},
               {"01,01,1100191130,87654321,10000,20200229,,8F3C,"},
               {"87654321", "2020-02-29", "1100191130", 11300.3, 10000.4}, "增值税专用发票", {}},
        QrCase{"other_codes_first", {"12345678", "2024-03-15", "", 113.0, 100.0},
               {"https://example.org/a", "01,10,bad", OLDER},
               {"12345678", "2024-03-15", "044001900111", 113.0, 100.0}, "增值税电子普通发票", {}},
        QrCase{"no_invoice_code", {"12345678", "2024-03-15", "", 113.0, 100.0}, {"https://example.org/a"},
               {"12345678", "2024-03-15", "", 113.0, 100.0}, "增值税普通发票", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One record serves both calls, so the mark is shown to follow a usable code and not the mere
// call.
TEST(QrFieldsRead, IsMarkedOnlyWhereACodeWasTaken) {
    InvoiceRecord r;
    apply_invoice_qr(r, {"no code"});
    EXPECT_FALSE(r.figures.qr_read);
    apply_invoice_qr(r, {OLDER});
    EXPECT_TRUE(r.figures.qr_read);
}

}  // namespace
