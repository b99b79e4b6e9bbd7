/*
 * Feeds worksheet XML to a LastRowScanner in pieces and checks the two results it offers: the
 * highest row that holds a cell, and the sums of chosen columns. Both tests run each document
 * through several chunk sizes, from single characters to the whole text, and expect the same
 * answer every time. The scanner keeps its state between calls to feed, so the pieces must arrive
 * in order, and a new scanner is made for each pass. Results are read after the last piece.
 */
#include "excel_out/last_row_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessavel::excel_out {
namespace {

struct ScanCase {
    const char* name;
    std::string xml;
    int last_row;
};

class LastRowScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LastRowScannerTest, FindsTheHighestRowWithACellWhateverTheChunkSize) {
    const ScanCase& c = GetParam();
    // With chunks of one character, each tag, attribute and number is split across calls.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, c.xml.size()}) {
        LastRowScanner scanner;
        // substr shortens the last piece when less than a full chunk is left.
        for (std::size_t pos = 0; pos < c.xml.size(); pos += chunk) scanner.feed(std::string_view(c.xml).substr(pos, chunk));
        EXPECT_EQ(scanner.last_row(), c.last_row) << "chunks of " << chunk;
    }
}

// The dimension claims rows up to 99, yet no case expects that number: the answer has to come from
// the cells themselves.
const std::string HEAD = "<?xml version=\"1.0\"?><worksheet xmlns=\"main\"><dimension ref=\"A1:Z99\"/>";

// A row without a number counts as one after the previous, so 4 is followed by 5. Rows 50 and 60
// stand inside CDATA and a comment and are ignored, and the ">" within a quoted attribute must not
// end its tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastRowScannerTest,
    ::testing::Values(
        ScanCase{"no_rows", HEAD + "<sheetData/></worksheet>", 0},
        ScanCase{"plain", HEAD + "<sheetData><row r=\"1\"><c r=\"A1\"/></row><row r=\"2\"><c r=\"A2\" s=\"1\"><v>3</v></c></row></sheetData></worksheet>", 2},
        ScanCase{"rows_without_cells_do_not_count",
                 HEAD + "<sheetData><row r=\"3\"><c r=\"A3\"/></row><row r=\"8\" ht=\"20\"></row><row r=\"9\"/></sheetData></worksheet>", 3},
        ScanCase{"rows_out_of_order", HEAD + "<sheetData><row r=\"5\"><c/></row><row r=\"2\"><c/></row></sheetData></worksheet>", 5},
        ScanCase{"rows_without_numbers_follow_the_previous",
                 HEAD + "<sheetData><row r=\"4\"><c/></row><row><c/></row></sheetData></worksheet>", 5},
        ScanCase{"markup_in_comments_cdata_and_values",
                 HEAD + "<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t><![CDATA[<row r=\"50\"><c/></row>]]></t></is></c></row>"
                        "<!-- <row r=\"60\"><c/></row> --><row r=\"2\" x=\"a>b\"><c/></row></sheetData></worksheet>",
                 2},
        ScanCase{"prefixed_names",
                 "<x:worksheet xmlns:x=\"main\"><x:sheetData><x:row r=\"7\"><x:c r=\"B7\"/></x:row></x:sheetData></x:worksheet>", 7},
        ScanCase{"cells_outside_sheet_data_do_not_count",
                 HEAD + "<sheetData><row r=\"1\"><c/></row></sheetData><extLst><row r=\"40\"><c/></row></extLst></worksheet>", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SumCase {
    const char* name;
    std::string rows;  ///< the sheetData's rows
    // Lists zero-based columns, optionally followed by the first and last row to include: {{0}, 3,
    // 3} takes A3 alone and gives 0.25.
    SummedCells cells;
    // One sum per chosen column, in the order asked for: columns {26, 0} give AA first, then A.
    std::vector<double> sums;
};

class ColumnSumsTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(ColumnSumsTest, AddsTheNumbersOfTheChosenCellsWhateverTheChunkSize) {
    const SumCase& c = GetParam();
    const std::string xml = HEAD + "<sheetData>" + c.rows + "</sheetData></worksheet>";
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, xml.size()}) {
        LastRowScanner scanner(c.cells);
        for (std::size_t pos = 0; pos < xml.size(); pos += chunk) scanner.feed(std::string_view(xml).substr(pos, chunk));
        // Doubles are compared exactly, so a cell text such as 0.30000000000000004 must be read
        // back to the very same value as 0.1 + 0.2.
        EXPECT_EQ(scanner.sums(), c.sums) << "chunks of " << chunk;
    }
}

// Column A adds up to 1.5 + 0.25 = 1.75 and column B to 10. The values in row 1 are shared string
// indexes; counting the one in B1 would give 11.
const std::string THREE_ROWS = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                               "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\" s=\"3\"><v>10</v></c></row>"
                               "<row r=\"3\"><c r=\"A3\" t=\"n\"><v>0.25</v></c><c r=\"B3\"/><c r=\"AA3\"><v>7</v></c></row>";

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSumsTest,
    ::testing::Values(
        SumCase{"every_row", THREE_ROWS, {{0, 1}}, {1.75, 10}},
        SumCase{"shared_strings_add_nothing", THREE_ROWS, {{1}, 1, 1}, {0}},
        SumCase{"rows_in_range", THREE_ROWS, {{0}, 3, 3}, {0.25}},
        SumCase{"two_letter_column", THREE_ROWS, {{26, 0}}, {7, 1.75}},
        SumCase{"no_columns", THREE_ROWS, {}, {}},
        SumCase{"inline_text_and_errors_add_nothing",
                "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>5</t></is></c><c r=\"B2\" t=\"e\"><v>#N/A</v></c></row>"
                "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>x</v></c></row>",
                {{0, 1}}, {2, 0}},
        SumCase{"exact_texts_of_doubles", "<row r=\"2\"><c r=\"A2\"><v>0.30000000000000004</v></c></row>", {{0}}, {0.1 + 0.2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::excel_out
