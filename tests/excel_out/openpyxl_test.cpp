// The workbook as a widely used independent reader (Debian's python3-openpyxl) sees it, and
// the reader under test on a file that another writer made.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "common/error.h"
#include "workbook_fixture.h"

namespace tessavel::excel_out::testing {
namespace {

// Two tests check the Excel code against openpyxl, which runs in a child Python process through a
// helper script. In the first, records are exported to `out`, the script's "read" mode prints what
// it sees as key=value lines, facts_of turns them into a map, and the expected entries are looked
// up there. In the second the direction is reversed: the "write" mode makes the file and
// WorkbookReader reads it. The fixture skips both tests where openpyxl cannot be imported.
constexpr const char* PYTHON = "/usr/bin/python3";
const std::string SCRIPT = std::string(TESSAVEL_SOURCE_DIR) + "/tests/excel_out/openpyxl_facts.py";

// Only the exit status counts: zero means that the interpreter started and the import worked. A
// missing interpreter also gives a non-zero status, so it leads to a skip and not to a failure.
bool openpyxl_available() {
    return std::system((std::string(PYTHON) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0;
}

// A stream from popen must be closed with pclose, which also waits for the child. The script has
// therefore ended, and any file it writes is finished, by the time run_script returns.
struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// Standard error is merged into the result, so a Python traceback reaches the assertions that
// print `output`. The exit status is dropped; callers notice a failed script by a missing fact or
// a missing file. If popen fails, the result is empty.
std::string run_script(const std::string& mode, const std::filesystem::path& path) {
    const std::string command = std::string(PYTHON) + " '" + SCRIPT + "' " + mode + " '" + path.string() + "' 2>&1";
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    return output;
}

// Cuts each line at its first '=' only, because style values contain more of them:
// "核对!C1.style=General|…|bold=True|…" gives the key "核对!C1.style" and keeps the rest whole. Lines
// without '=' are ignored, and a repeated key keeps its last value.
std::map<std::string, std::string> facts_of(const std::string& output) {
    std::map<std::string, std::string> facts;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline ends at the end of the text; `start` then passes the size
        // and the loop stops.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return facts;
}

class OpenpyxlTest : public WorkbookTest {
protected:
    // GTEST_SKIP returns from SetUp at once, so the base set-up and the test body do not run.
    void SetUp() override {
        if (!openpyxl_available()) GTEST_SKIP() << PYTHON << " has no openpyxl (Debian package python3-openpyxl)";
        WorkbookTest::SetUp();
    }
};

// The border part shared by all the expected style strings, one thin grey line for each of four
// sides.
const std::string BORDER = "border=thin:FFBFBFBF/thin:FFBFBFBF/thin:FFBFBFBF/thin:FFBFBFBF";

TEST_F(OpenpyxlTest, ReadsTheWorkbookAsWritten) {
    // Two items and no total here, no items and a total of 1060 below. 票据汇总 thus has four rows
    // (header, two records, totals) and 明细 three (header, two items), as the record without items
    // adds none there.
    parser::InvoiceRecord first = make_record("a_1.jpg", {{"甲", "", 0.1}, {"乙", "2", 0.2}}, std::nullopt);
    first.invoice_type = "增值税专用发票";
    first.invoice_code = "011002300111";
    first.buyer_tax_id = "91110105MA00QRPT5A";
    first.check_code = "01847203958816452037";
    first.figures.sum_row_amount = 0.3;
    first.figures.sum_row_tax = 0.04;
    // The two rates need different formats: 0.13 is a whole percent and gets "0%", while 0.015
    // needs "0.0%" to show as 1.5%.
    first.items[0].rate = 0.13;
    first.items[0].tax = 0.01;
    first.items[0].model = "A4";
    first.items[1].rate = 0.015;
    first.items[1].unit_price = 0.1;
    parser::InvoiceRecord second = make_record("b.jpg", {}, 1060);
    second.reason = "备注文字";
    // One finding gives 核对 one data row, hence its filter A1:D2 and last row 2.
    const std::vector<checks::Finding> findings{
        {1, checks::Check::total_vs_words, "b.jpg", second.invoice_no, "价税合计 1,060.00，大写金额 1,600.00，相差 540.00"}};
    export_excel({first, second}, findings, out);
    const std::string output = run_script("read", out);
    const auto facts = facts_of(output);
    // Stops here with the script's own output if it failed, before the many lookups below.
    ASSERT_TRUE(facts.count("sheets")) << output;

    // Values carry their Python type, so digits stored as text differ from numbers: "str:'2'" is
    // not "int:2", and 011002300111 keeps its leading zero. G2 holds the plain double sum 0.1 +
    // 0.2, while the total in G4 is 0.3. The filter of 票据汇总 ends at row 3, leaving the totals in
    // row 4 out. H2 is empty but still has its style.
    const std::map<std::string, std::string> expected{
        {"sheets", "票据汇总|明细|分类汇总|核对"},
        {"active", "票据汇总"},
        {"票据汇总.freeze", "A2"},
        {"明细.freeze", "A2"},
        {"核对.freeze", "A2"},
        {"核对.filter", "A1:D2"},
        {"核对.max_row", "2"},
        {"核对.width.D", "70.7109375"},
        {"核对!C1", "str:'检查项'"},
        {"核对!C1.style", "General|微软雅黑|10.0|bold=True|fill=solid:FF1F4E79|" + BORDER + "|align=center/center"},
        {"核对!A2", "str:'b.jpg'"},
        {"核对!B2", "str:'24312000000012345678'"},
        {"核对!C2", "str:'价税合计与大写不符'"},
        {"核对!D2", "str:'价税合计 1,060.00，大写金额 1,600.00，相差 540.00'"},
        {"核对!D2.style", "General|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=None/None"},
        {"票据汇总.filter", "A1:R3"},
        {"明细.filter", "A1:Q3"},
        {"票据汇总.max_row", "4"},
        {"明细.max_row", "3"},
        {"票据汇总.width.A", "40.7109375"},
        {"明细.width.G", "42.7109375"},
        {"票据汇总!A1", "str:'文件名'"},
        {"明细!J1", "str:'价税合计(票)'"},
        {"票据汇总!A1.style", "General|微软雅黑|10.0|bold=True|fill=solid:FF1F4E79|" + BORDER + "|align=center/center"},
        {"票据汇总!B2", "str:'24312000000012345678'"},
        {"票据汇总!C2", "str:'2024-05-06'"},
        {"票据汇总!F2", "int:2"},
        {"票据汇总!G2", "float:0.30000000000000004"},
        {"票据汇总!H2", "NoneType:None"},
        {"票据汇总!H2.style", "#,##0.00|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        {"票据汇总!B2.style", "General|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=None/None"},
        {"票据汇总!I3", "str:'备注文字'"},
        {"票据汇总!A4", "str:'合计'"},
        {"票据汇总!F4", "int:2"},
        {"票据汇总!G4", "float:0.3"},
        {"票据汇总!H4", "int:1060"},
        {"票据汇总!E4", "NoneType:None"},
        {"票据汇总!G4.style", "#,##0.00|微软雅黑|10.0|bold=False|fill=solid:FFD9E2F3|" + BORDER + "|align=None/None"},
        {"明细!F3", "int:2"},
        {"明细!H2", "NoneType:None"},
        {"明细!H3", "str:'2'"},
        {"明细!I3", "float:0.2"},
        {"明细!J3", "NoneType:None"},
        {"明细!J3.style", "#,##0.00|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        // The later columns: codes and numbers of the tax office as text, money in cents, rates in percent.
        {"票据汇总!J1", "str:'发票类型'"},
        {"票据汇总!P1", "str:'校验码'"},
        {"票据汇总!J2", "str:'增值税专用发票'"},
        {"票据汇总!K2", "str:'011002300111'"},
        {"票据汇总!L2", "float:0.3"},
        {"票据汇总!M2", "float:0.04"},
        {"票据汇总!M2.style", "#,##0.00|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        {"票据汇总!N2", "str:'91110105MA00QRPT5A'"},
        {"票据汇总!O2", "NoneType:None"},
        {"票据汇总!P2", "str:'01847203958816452037'"},
        {"票据汇总!L4", "float:0.3"},
        {"票据汇总!M4", "float:0.04"},
        {"明细!K1", "str:'规格型号'"},
        {"明细!Q1", "str:'发票代码'"},
        {"明细!K2", "str:'A4'"},
        {"明细!N2", "float:0.13"},
        {"明细!N2.style", "0%|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        {"明细!N3", "float:0.015"},
        {"明细!N3.style", "0.0%|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        {"明细!M3", "float:0.1"},
        {"明细!M3.style", "#,##0.00######|微软雅黑|10.0|bold=False|fill=none|" + BORDER + "|align=right/center"},
        {"明细!O2", "float:0.01"},
        {"明细!Q2", "str:'011002300111'"},
        {"分类汇总.freeze", "A2"},
        {"分类汇总!A1", "str:'分类'"},
        {"分类汇总!A2", "str:'按开票月份（张）'"},
        {"分类汇总!B2", "str:'专用发票（可抵扣）'"},
        {"分类汇总!C2", "str:'2024-05'"},
        {"分类汇总!D2", "int:1"},
        {"分类汇总!E2", "float:0.3"},
        {"分类汇总!G2", "int:0"},
    };
    // Facts that are not listed above are not compared. A missing key ends the test, while a wrong
    // value is reported and the loop goes on.
    for (const auto& [key, value] : expected) {
        const auto found = facts.find(key);
        ASSERT_NE(found, facts.end()) << key << "\n" << output;
        EXPECT_EQ(found->second, value) << key;
    }
}

// The active sheet is the second one here, so a reader that simply took the first sheet would
// fail.
TEST_F(OpenpyxlTest, ReaderFindsSheetsAndSharedStringsOfAnotherWriter) {
    const std::string output = run_script("write", out);
    ASSERT_TRUE(std::filesystem::exists(out)) << output;
    const WorkbookReader book(out);
    EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"其他", "票据汇总"}));
    EXPECT_EQ(book.active_sheet(), "票据汇总");
    EXPECT_EQ(book.last_row_number("票据汇总"), 7);
    EXPECT_EQ(book.last_row_number("其他"), 1);
    const ReadSheet sheet = book.sheet("票据汇总");
    EXPECT_EQ(text_at(sheet, "A2"), "a.jpg");
    EXPECT_EQ(text_at(sheet, "C7"), "末行");
    EXPECT_EQ(number_at(sheet, "B2"), 12.5);
    // A sheet that the workbook lacks must raise an error, not pass for an empty one.
    EXPECT_THROW(book.last_row_number("明细"), ExcelError);
}

}  // namespace
}  // namespace tessavel::excel_out::testing
