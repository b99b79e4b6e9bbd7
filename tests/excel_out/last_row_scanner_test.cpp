/*
 * Feeds worksheet XML to a LastRowScanner in pieces and checks the highest row number that holds a
 * cell. Each case pairs a document with its expected row and is scanned several times with a fresh
 * scanner, once per chunk size. The result therefore must not depend on where a tag, attribute or
 * comment is cut between two calls to `feed`.
 */
#include "excel_out/last_row_scanner.h"

#include <gtest/gtest.h>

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
    // Single bytes cut the input at every possible place, sevens cut it at shifting places within
    // tags, and the full size delivers it in one call.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, c.xml.size()}) {
        LastRowScanner scanner;
        // `substr` clips at the end of the text, so the last piece may be shorter: 10 bytes in
        // chunks of 7 arrive as 7 and 3.
        for (std::size_t pos = 0; pos < c.xml.size(); pos += chunk) scanner.feed(std::string_view(c.xml).substr(pos, chunk));
        EXPECT_EQ(scanner.last_row(), c.last_row) << "chunks of " << chunk;
    }
}

// The dimension element claims row 99 on purpose. A scanner that believed it would miss the
// expected row in every case built on this prefix.
const std::string HEAD = "<?xml version=\"1.0\"?><worksheet xmlns=\"main\"><dimension ref=\"A1:Z99\"/>";

// A row without a number counts as the previous one plus one, so an unnumbered row after row 4 is
// row 5. The maximum wins over the last one seen: rows 5 then 2 give 5.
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

}  // namespace
}  // namespace tessavel::excel_out
