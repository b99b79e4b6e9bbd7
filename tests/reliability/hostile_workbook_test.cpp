// Damaged workbooks read back: the reader ends quickly with sane values or an ExcelError,
// whatever numbers the file holds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>

#include "common/error.h"
#include "excel_out/workbook_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/stored_zip.h"

namespace xo = tessavel::excel_out;
namespace tt = tessavel::testing;

namespace {

// These two parts are well formed and the same in each case: the sheet named S has the
// relationship rId1, which leads to worksheets/sheet1.xml below xl/. So the reader reaches the
// sheet, and only the sheet's own XML carries the damage.
const std::string WORKBOOK =
    R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const std::string RELS =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";

struct DamagedSheetCase {
    const char* name;
    std::string sheet_xml;
    std::string expected;  // "<last row by streaming> <last row of the sheet> <column widths>"
};

void PrintTo(const DamagedSheetCase& c, std::ostream* os) { *os << c.name; }

class DamagedSheet : public ::testing::TestWithParam<DamagedSheetCase> {};

TEST_P(DamagedSheet, IsReadQuicklyWithSaneNumbers) {
    tt::TempFolder folder;
    const auto path = folder.path() / "damaged.xlsx";
    ASSERT_TRUE(tt::write_stored_zip(path, {{"xl/workbook.xml", WORKBOOK},
                                            {"xl/_rels/workbook.xml.rels", RELS},
                                            {"xl/worksheets/sheet1.xml", GetParam().sheet_xml}}));
    // Reading in a child process keeps a crash or an endless loop from taking the test program
    // down with it. The string returned by the lambda comes back as child.report.
    const tt::ChildOutcome child = tt::run_in_child([&] {
        ::alarm(10);  // a reader that loops is killed, and the test sees the signal
        const xo::WorkbookReader reader(path);
        const xo::ReadSheet sheet = reader.sheet("S");
        // The last row is asked for in two ways, by last_row_number on the reader and from the
        // loaded sheet, and each case expects both to give the same number.
        return std::to_string(reader.last_row_number("S")) + " " + std::to_string(sheet.last_row) + " " +
               std::to_string(sheet.widths.size());
    });
    // A killed child is reported as 128 plus the signal number, so SIGALRM, 14 on Linux, arrives
    // as 142 and is printed as 14.
    EXPECT_EQ(child.exit_code, 0) << "killed by signal " << child.exit_code - 128;
    EXPECT_EQ(child.report, GetParam().expected);
}

// The 16384 widths left of two billion are Excel's column limit, XFD. A range from -5 to 2 keeps
// just columns 1 and 2. In the last case row 2147483647 is the largest 32-bit int, and the row
// after it has no number of its own and a cell reference too big for an int, so the last row must
// stay where it was.
INSTANTIATE_TEST_SUITE_P(
    Sheets, DamagedSheet,
    ::testing::Values(
        DamagedSheetCase{"column_range_of_two_billion",
                         R"(<worksheet><cols><col min="1" max="2000000000" width="3"/></cols>)"
                         R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
                         "1 1 16384"},
        DamagedSheetCase{"column_range_below_one",
                         R"(<worksheet><cols><col min="-5" max="2" width="3"/></cols><sheetData/></worksheet>)",
                         "0 0 2"},
        DamagedSheetCase{"row_numbers_past_int",
                         R"(<worksheet><sheetData><row r="2147483647"><c r="A2147483647"/></row>)"
                         R"(<row><c r="A99999999999"/></row></sheetData></worksheet>)",
                         "2147483647 2147483647 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
