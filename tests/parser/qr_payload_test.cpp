/*
 * Pins down how the comma-separated text of an invoice QR code becomes fields, and which texts are
 * turned away. After the leading 01 come kind, code, number, amount, date, check code and an
 * optional closing group. Accepted payloads are compared field by field, while refused ones must
 * give an empty optional and not a partly filled record. The last test ties the kind to the
 * invoice type and to whether the amount includes tax.
 */
#include "parser/qr_payload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessavel::parser::InvoiceQr;
using tessavel::parser::invoice_type_of_qr_kind;
using tessavel::parser::parse_invoice_qr;
using tessavel::parser::qr_amount_includes_tax;

struct ReadCase {
    const char* name;
    const char* text;
    InvoiceQr expected;
};

class QrPayloadReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(QrPayloadReads, GivesEveryFieldExactly) {
    const auto got = parse_invoice_qr(GetParam().text);
    // Ends the test on an empty result, since the lines below dereference it.
    ASSERT_TRUE(got.has_value());
    const InvoiceQr& want = GetParam().expected;
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->code, want.code);
    EXPECT_EQ(got->number, want.number);
    EXPECT_DOUBLE_EQ(got->amount, want.amount);
    EXPECT_EQ(got->whole_yuan, want.whole_yuan);
    EXPECT_EQ(got->date, want.date);
    EXPECT_EQ(got->check_code, want.check_code);
}

// What sets whole_yuan is the missing decimal point, not the value: 10000 sets it, 88.00 does not.
// The number 00123456 keeps its zeros because it stays text, and 20200229 passes because 2020 is a
// leap year.
INSTANTIATE_TEST_SUITE_P(
    Payloads, QrPayloadReads,
    ::testing::Values(
        ReadCase{"electronic_ordinary", "01,10,044001900111,12345678,1234.56,20240315,12345678901234567890,A1B2",
                 {"10", "044001900111", "12345678", 1234.56, false, "2024-03-15", "12345678901234567890"}},
        ReadCase{"trailing_comma", "01,04,3200191130,00123456,88.00,20191231,01234567890123456789,",
                 {"04", "3200191130", "00123456", 88.0, false, "2019-12-31", "01234567890123456789"}},
        ReadCase{"special_no_check_code", "01,01,1100191130,87654321,10000,20200229,,8F3C,",
                 {"01", "1100191130", "87654321", 10000.0, true, "2020-02-29", ""}},
        ReadCase{"fully_electronic", "01,32,,24442000000123456789,1060.00,20241105,,C0FF",
                 {"32", "", "24442000000123456789", 1060.0, false, "2024-11-05", ""}},
        ReadCase{"fully_electronic_no_crc", "01,31,,24442000000123456789,5.5,20241105,",
                 {"31", "", "24442000000123456789", 5.5, false, "2024-11-05", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

class QrPayloadRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(QrPayloadRefuses, SaysNothingForAnotherShape) { EXPECT_FALSE(parse_invoice_qr(GetParam()).has_value()); }

// Code and number are held to each other: an 8-digit number needs a code and a 20-digit one must
// have none, so both crossings are refused. Among the rows without a remark are a first field of
// 02, a one-digit kind, a minus sign, a full-width comma in the amount, an empty amount, a letter
// in the check code and one field too many.
INSTANTIATE_TEST_SUITE_P(
    Payloads, QrPayloadRefuses,
    ::testing::Values("", "https://inv-veri.example/verify?code=1", "01", "02,10,044001900111,12345678,1.00,20240315,,",
                      "01,1,044001900111,12345678,1.00,20240315,,",
                      "01,10,04400190011,12345678,1.00,20240315,,",      // an 11-digit code
                      "01,10,044001900111,1234567,1.00,20240315,,",      // a 7-digit number
                      "01,32,,12345678,1.00,20240315,,",                  // no code but an 8-digit number
                      "01,10,044001900111,24442000000123456789,1.00,20240315,,",
                      "01,10,044001900111,12345678,1.005,20240315,,",    // three decimals
                      "01,10,044001900111,12345678,-1.00,20240315,,",
                      "01,10,044001900111,12345678,1，00,20240315,,",
                      "01,10,044001900111,12345678,,20240315,,",
                      "01,10,044001900111,12345678,1.00,20241315,,",     // month 13
                      "01,10,044001900111,12345678,1.00,20230229,,",     // no 29 February in 2023
                      "01,10,044001900111,12345678,1.00,2024031,,",
                      "01,10,044001900111,12345678,1.00,20240315,12A4,",
                      "01,10,044001900111,12345678,1.00,20240315,,ab-c",
                      "01,10,044001900111,12345678,1.00,20240315,,ABCD,extra"));

// Kind 99 shows what an unknown kind gives: an empty type and an amount taken as before tax. The
// second answer is the same as for kind 10, so only the empty type tells the two apart.
TEST(QrKinds, NameTheTypeAndWhichAmountTheCodeCarries) {
    EXPECT_EQ(invoice_type_of_qr_kind("01"), "增值税专用发票");
    EXPECT_EQ(invoice_type_of_qr_kind("04"), "增值税普通发票");
    EXPECT_EQ(invoice_type_of_qr_kind("10"), "增值税电子普通发票");
    EXPECT_EQ(invoice_type_of_qr_kind("31"), "电子发票（增值税专用发票）");
    EXPECT_EQ(invoice_type_of_qr_kind("32"), "电子发票（普通发票）");
    EXPECT_EQ(invoice_type_of_qr_kind("99"), "");
    EXPECT_FALSE(qr_amount_includes_tax("10"));
    EXPECT_TRUE(qr_amount_includes_tax("32"));
    EXPECT_FALSE(qr_amount_includes_tax("99"));
}

}  // namespace
