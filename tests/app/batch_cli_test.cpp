// tessavel-batch as a script runs it: real folders, real preparation, OCR and workbook; its
// standard output, standard error, files and exit codes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "common/money.h"
#include "common/utf8_path.h"
#include "tests/support/invoice_xmls.h"
#include "tests/support/member_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace {

namespace fs = std::filesystem;
using tessavel::path_from_utf8;
using tessavel::testing::TempFolder;
using tessavel::testing::read_bytes;
using tessavel::testing::write_bytes;

// What one finished run left behind. The code stays -1 when the process did not exit by itself,
// for example when a signal ended it.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Nothing is special within single quotes except the quote
// itself, so that one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class BatchCommand : public ::testing::Test {
protected:
    // Runs the command through the shell and waits for it. Both streams go to files that the next
    // run overwrites, but the Outcome holds their text, so a test can still compare an earlier run
    // after a later one.
    Outcome run(const std::vector<std::string>& args) {
        std::string command = quoted(TESSAVEL_BATCH_EXE);
        for (const std::string& arg : args) command += " " + quoted(arg);
        const fs::path out = logs.path() / "out.txt";
        const fs::path err = logs.path() / "err.txt";
        // With files for output and /dev/null for input the command has no terminal, which the
        // test of the progress lines relies on.
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 0, 1 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(out), read_bytes(err)};
    }

    /// `from`: the samples' sub-folder; OFD twins live apart from the demo folder in "ofd".
    void copy_sample(const std::string& name, const std::string& from = "invoices") {
        fs::copy_file(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/" + from + "/" + name), in(name));
    }

    std::string folder_text() const { return tessavel::path_to_utf8(folder.path()); }
    fs::path in(const std::string& name) const { return folder.path() / path_from_utf8(name); }
    void put(const std::string& name, const std::string& bytes = "data") const { write_bytes(in(name), bytes); }

    TempFolder folder;
    TempFolder logs;
};

// The invoice takes its two list pages' 38 items; the pages are counted with it, not as
// unrecognised, and nothing goes to 未识别.
TEST_F(BatchCommand, ListPagesAreMergedIntoTheirInvoice) {
    copy_sample("电子发票_销货清单.pdf");
    const fs::path jsonl = logs.path() / "records.jsonl";
    const std::string work = folder_text() + "/处理后";
    const Outcome o = run({folder_text(), "--jsonl", jsonl.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "识别完成：成功 1 张（清单 2 页已并入发票），未识别 0 张（已复制到「未识别」文件夹 0 张）。\n"
                     "\n"
                     "PDF 预处理：PDF 1 个 → 图片 3 页\n"
                     "工作目录：" + work + "\n"
                     "\n"
                     "Excel 已生成：" + work + "/Tessavel.xlsx\n"
                     "票据 1 张 / 明细 38 行 / 价税合计 ¥66,022.51\n");
    EXPECT_FALSE(fs::exists(path_from_utf8(work + "/未识别")));
    std::istringstream records(read_bytes(jsonl));
    std::vector<std::string> json;
    for (std::string line; std::getline(records, line);) json.push_back(line);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0].rfind(R"({"file":"电子发票_销货清单_1.jpg","invoice_no":"24322000000055501234",)", 0), 0u);
    EXPECT_NE(json[0].find(R"("items":[{"name":"*金属制品*套筒扳手小号","qty":"10","amount":120,)"
                           R"("model":"","unit":"个","unit_price":12,"rate":0.13,"tax":15.6},)"),
              std::string::npos)
        << json[0];
    EXPECT_EQ(json[0].find("详见销货清单"), std::string::npos) << "the pointer line gives way to the list";
    EXPECT_NE(json[0].find(R"({"name":"*金属制品*扎带大号","qty":"29","amount":1247,)"
                           R"("model":"","unit":"个","unit_price":43,"rate":0.13,"tax":162.11}],)"
                           R"("invoice_type":"电子发票（普通发票）","invoice_code":"","amount_without_tax":58427,"tax":7595.51,)"
                           R"("buyer_tax_id":"91320105MA1XYWAB2E","seller_tax_id":"91320506MA7CDEFG1G","check_code":"",)"
                           R"("ok":true,"reason":"",)"),
              std::string::npos)
        << json[0];
    EXPECT_NE(json[1].find(R"("ok":false,"reason":"销货清单：已并入发票 电子发票_销货清单_1.jpg",)"), std::string::npos)
        << json[1];
}

// An OFD and its PDF twin give the same record, and are one invoice: the PDF's row names the OFD.
TEST_F(BatchCommand, OfdGivesTheRecordOfItsPdfTwin) {
    copy_sample("电子发票_办公用品.pdf");
    copy_sample("电子发票_办公用品_OFD版.ofd", "ofd");
    const fs::path jsonl = logs.path() / "records.jsonl";
    const Outcome o = run({folder_text(), "--jsonl", jsonl.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("PDF 预处理：PDF 1 个，OFD 1 个 → 图片 2 页\n"), std::string::npos) << o.out;
    std::istringstream records(read_bytes(jsonl));
    std::vector<std::string> json;
    for (std::string line; std::getline(records, line);) json.push_back(line);
    ASSERT_EQ(json.size(), 2u);
    // The OFD's record is the PDF's, from its number to its reason; it is no second copy but
    // the same invoice's other file, which the PDF's row names.
    const auto fields = [](const std::string& line) {
        const auto from = line.find("\"invoice_no\"");
        return line.substr(from, line.find(",\"findings\"") - from);
    };
    EXPECT_EQ(fields(json[1]), fields(json[0]));
    EXPECT_EQ(json[1].find("重复发票"), std::string::npos) << json[1];
    EXPECT_NE(json[1].find(R"("ok":true)"), std::string::npos) << json[1];
    EXPECT_NE(json[0].find("同一发票的其他文件"), std::string::npos) << json[0];
    EXPECT_NE(json[0].find("电子发票_办公用品_OFD版.ofd 第 1 页（文字层）"), std::string::npos) << json[0];
    EXPECT_NE(o.out.find("票据 1 张"), std::string::npos) << o.out;
}

TEST_F(BatchCommand, WholeRunPrintsTheClosingLinesAndWritesEveryFile) {
    copy_sample("电子发票_办公用品.pdf");
    copy_sample("非税收入票据.png");
    copy_sample("空白页.png");
    const fs::path jsonl = logs.path() / "records.jsonl";
    const std::string work = folder_text() + "/处理后";

    const Outcome first = run({folder_text(), "--jsonl", jsonl.string()});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "识别完成：成功 2 张，未识别 1 张（已复制到「未识别」文件夹 1 张）。\n"
                         "\n"
                         "PDF 预处理：PDF 1 个 → 图片 1 页，原始图片 2 张\n"
                         "工作目录：" + work + "\n"
                         "\n"
                         "Excel 已生成：" + work + "/Tessavel.xlsx\n"
                         "票据 2 张 / 明细 4 行 / 价税合计 ¥1,700.00\n");
    // Not a terminal: one plain line per stage and per image.
    std::istringstream err(first.err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << first.err;
    EXPECT_EQ(lines[0], "准备目录：处理后");
    EXPECT_EQ(lines[1], "转换 PDF：电子发票_办公用品.pdf");
    EXPECT_EQ(lines[2], "PDF 已转 1 页，开始识别…");
    EXPECT_EQ(lines[3].rfind("1/3  电子发票_办公用品_1.jpg  用时 ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("2/3  空白页.png  用时 ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("3/3  非税收入票据.png  用时 ", 0), 0u);

    EXPECT_TRUE(fs::is_regular_file(path_from_utf8(work + "/Tessavel.xlsx")));
    EXPECT_TRUE(fs::is_regular_file(path_from_utf8(work + "/未识别/空白页.png")));
    std::istringstream records(read_bytes(jsonl));
    std::vector<std::string> json;
    for (std::string line; std::getline(records, line);) json.push_back(line);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0].rfind(R"({"file":"电子发票_办公用品_1.jpg","invoice_no":"24312000000012345678",)"
                            R"("date":"2024-05-06","buyer":"北京某某科技有限公司","seller":"上海某某文化用品有限公司",)"
                            R"("total":1130,"items":[{"name":"*办公用品*打印纸","qty":"5","amount":800,)"
                            R"("model":"A4 70g","unit":"箱","unit_price":160,"rate":0.13,"tax":104},)",
                            0),
              0u)
        << json[0];
    EXPECT_NE(json[0].find(R"("ok":true,"reason":"","findings":[]})"), std::string::npos);
    EXPECT_EQ(json[1].rfind(R"({"file":"空白页.png","invoice_no":"","date":"","buyer":"","seller":"","total":null,)"
                            R"("items":[],"invoice_type":"","invoice_code":"","amount_without_tax":null,"tax":null,)"
                            R"("buyer_tax_id":"","seller_tax_id":"","check_code":"","ok":false,"reason":")",
                            0),
              0u)
        << json[1];
    EXPECT_EQ(json[2].rfind(R"({"file":"非税收入票据.png","invoice_no":"0004567890",)", 0), 0u) << json[2];
    for (const auto& entry : fs::directory_iterator(logs.path())) {
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "records.jsonl" ? ".jsonl" : ".txt");
    }
}

// Splits at line ends. The newline that closes the text adds no empty last element, so back() is
// the last printed line, but empty text gives an empty vector, on which back() must not be called.
std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The 核对 sheet as openpyxl reads it: its place among the sheets, then one line per row.
std::string check_sheet(const fs::path& workbook) {
    // The script and its output lie beside the workbook for a moment and are removed again before
    // returning.
    const fs::path script = workbook.parent_path() / "_read_checks.py";
    write_bytes(script, "import sys, openpyxl\n"
                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                        "print('|'.join(wb.sheetnames), wb.active.title)\n"
                        "for row in wb['核对'].iter_rows(values_only=True):\n"
                        "    print(row)\n");
    const fs::path out = workbook.parent_path() / "_checks.txt";
    // Python's own errors go into the same file, so a missing sheet or module shows up as the text
    // that differs in the caller's comparison.
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "' >'" +
                                out.string() + "' 2>&1";
    std::system(command.c_str());
    std::string text = read_bytes(out);
    fs::remove(script);
    fs::remove(out);
    return text;
}

// The fields beside the six of a record that a page prints or not, as its JSON line carries
// them. A page read from its text layer gives a model as printed; the recogniser drops the space
// inside one ("A4 70g" is read "A470g"). A list page's items stand in its invoice's.
void expect_whole_invoice(const nlohmann::json& record, const nlohmann::json& page, bool text_layer) {
    for (const char* key : {"invoice_type", "invoice_code", "check_code", "buyer_tax_id", "seller_tax_id"}) {
        const std::string truth = std::string(key) == "invoice_type"   ? "type"
                                  : std::string(key) == "invoice_code" ? "code"
                                                                       : key;
        EXPECT_EQ(record[key], page[truth]) << key;
    }
    EXPECT_EQ(record["amount_without_tax"], page["amount_sum"]);
    EXPECT_EQ(record["tax"], page["tax_sum"]);
    if (record["items"].size() != page["items"].size()) return;
    const auto bare = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    for (std::size_t i = 0; i < page["items"].size(); ++i) {
        const nlohmann::json& got = record["items"][i];
        const nlohmann::json& want = page["items"][i];
        const std::string model = got["model"].get<std::string>(), printed = want["model"].get<std::string>();
        EXPECT_EQ(text_layer ? model : bare(model), text_layer ? printed : bare(printed)) << i;
        for (const char* key : {"unit", "unit_price", "rate", "tax"}) EXPECT_EQ(got[key], want[key]) << key << " " << i;
    }
}

// A tax portal download, zipped: its members (one named in GBK, as Chinese Windows zips
// write names) give the records the same files give lying loose in the folder, each naming the
// zip and the member it came from; the zip and the rest of the folder stay as they were.
TEST_F(BatchCommand, AZipDownloadGivesTheRecordsOfItsFilesLyingLoose) {
    // The XML of the same invoice as the PDF and the OFD: the three are one row.
    const std::string invoice = tessavel::testing::digital_invoice_xml();
    copy_sample("电子发票_办公用品.pdf");
    copy_sample("电子发票_办公用品_OFD版.ofd", "ofd");
    copy_sample("电子发票_手机拍照.jpg");
    put("发票.xml", invoice);
    std::vector<tessavel::testing::ZipMember> members;
    for (const char* name : {"电子发票_办公用品.pdf", "电子发票_办公用品_OFD版.ofd", "电子发票_手机拍照.jpg"}) {
        members.push_back({name, read_bytes(in(name))});
    }
    members.push_back({"\xb7\xa2\xc6\xb1.xml", invoice, false, true});  // 发票.xml in GBK, no UTF-8 flag
    TempFolder zipped("zipped");
    const fs::path zip = zipped.path() / path_from_utf8("数电发票.zip");
    tessavel::testing::write_member_zip(zip, members);
    const auto before = tessavel::testing::snapshot(zipped.path(), "处理后");

    const Outcome loose = run({folder_text(), "--jsonl", (logs.path() / "loose.jsonl").string()});
    const Outcome from_zip = run({tessavel::path_to_utf8(zipped.path()), "--jsonl", (logs.path() / "zip.jsonl").string()});
    ASSERT_EQ(loose.code, 0) << loose.err;
    ASSERT_EQ(from_zip.code, 0) << from_zip.err;

    EXPECT_EQ(tessavel::testing::snapshot(zipped.path(), "处理后"), before) << "the chosen folder was changed";
    EXPECT_NE(from_zip.out.find("PDF 预处理：ZIP 1 个（解出文件 4 个），PDF 1 个，OFD 1 个 → 图片 2 页，原始图片 1 张\n"),
              std::string::npos)
        << from_zip.out;
    // The download's PDF and OFD join its XML's row, as they do lying loose.
    EXPECT_NE(from_zip.out.find("（同一发票的其他文件 2 个已并入其行）"), std::string::npos) << from_zip.out;
    const std::vector<std::string> expected = lines_of(read_bytes(logs.path() / "loose.jsonl"));
    const std::vector<std::string> got = lines_of(read_bytes(logs.path() / "zip.jsonl"));
    ASSERT_EQ(got.size(), 4u);
    ASSERT_EQ(got.size(), expected.size());
    const std::string mark = "数电发票.zip：";
    for (std::size_t i = 0; i < got.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(got[i]);
        EXPECT_EQ(record["file"].get<std::string>().rfind(mark, 0), 0u) << got[i];
        std::string without_mark = got[i];
        for (std::size_t at; (at = without_mark.find(mark)) != std::string::npos;) without_mark.erase(at, mark.size());
        EXPECT_EQ(without_mark, expected[i]);
    }
    EXPECT_EQ(nlohmann::json::parse(got[3])["file"], mark + "发票.xml");
    EXPECT_TRUE(nlohmann::json::parse(got[3])["ok"].get<bool>()) << got[3];
}

// The sample folder passes every check; a second copy of its office-supplies PDF, put beside
// it, is the one finding, on the copy's page.
class SampleFolder : public BatchCommand, public ::testing::WithParamInterface<bool> {};

TEST_P(SampleFolder, PassesEveryCheckButForASecondCopyAddedToIt) {
    const bool with_copy = GetParam();
    const std::string samples = std::string(TESSAVEL_SAMPLES_DIR);
    for (const auto& entry : fs::directory_iterator(path_from_utf8(samples + "/invoices"))) {
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
    const std::string original = "电子发票_办公用品_1.jpg";
    const std::string copy_page = "电子发票_办公用品_副本_1.jpg";
    if (with_copy) fs::copy_file(in("电子发票_办公用品.pdf"), in("电子发票_办公用品_副本.pdf"));
    const nlohmann::json expected = nlohmann::json::parse(read_bytes(path_from_utf8(samples + "/expected.json")));
    const nlohmann::json& first = expected["pages"][original];
    const std::string note = "与 " + original + " 是同一张发票（发票号码相同，价税合计同为 " +
                             tessavel::format_money(first["total"].get<double>()) + "）";

    const fs::path jsonl = logs.path() / "r.jsonl";
    const Outcome outcome = run({folder_text(), "--jsonl", jsonl.string()});
    ASSERT_EQ(outcome.code, 0) << outcome.err;

    std::size_t pages_in_folder = with_copy ? 1 : 0;
    for (const auto& [page, fields] : expected["pages"].items()) {
        pages_in_folder += fs::exists(in(fields["source"].get<std::string>()));
    }
    std::size_t records = 0;
    for (const std::string& line : lines_of(read_bytes(jsonl))) {
        const nlohmann::json record = nlohmann::json::parse(line);
        const bool is_copy = with_copy && record["file"] == copy_page;
        const std::string file = record["file"].get<std::string>();
        if (!is_copy && record["ok"].get<bool>()) {
            SCOPED_TRACE(file);
            const nlohmann::json& page = expected["pages"][file];
            const std::string source = page["source"].get<std::string>();
            expect_whole_invoice(record, page, source.ends_with(".pdf") || source.ends_with(".ofd"));
        }
        const nlohmann::json expected_findings =
            is_copy ? nlohmann::json::array({{{"check", "重复发票"}, {"note", note}}}) : nlohmann::json::array();
        EXPECT_EQ(record["findings"], expected_findings) << line;
        ++records;
    }
    EXPECT_EQ(records, pages_in_folder);
    const std::string rows = with_copy ? "('" + copy_page + "', '" + first["invoice_no"].get<std::string>() +
                                             "', '重复发票', '" + note + "')\n"
                                       : "('全部通过', None, None, None)\n";
    EXPECT_EQ(check_sheet(in("处理后/Tessavel.xlsx")),
              "票据汇总|明细|分类汇总|核对 票据汇总\n('文件名', '发票号码', '检查项', '说明')\n" + rows);
    const std::string last_line = lines_of(outcome.out).back();
    if (with_copy) {
        EXPECT_EQ(last_line, "核对提示 1 条，见「核对」工作表") << outcome.out;
    } else {
        EXPECT_EQ(outcome.out.find("核对"), std::string::npos) << outcome.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFolder, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "with_a_second_copy" : "as_shipped"); });

TEST_F(BatchCommand, ASecondCopyOfAnInvoiceIsOneFindingInTheLinesTheJsonlAndTheWorkbook) {
    copy_sample("非税收入票据.png");
    fs::copy_file(in("非税收入票据.png"), in("非税收入票据_副本.png"));
    const fs::path jsonl = logs.path() / "r.jsonl";
    const Outcome outcome = run({folder_text(), "--jsonl", jsonl.string()});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    const std::vector<std::string> out = lines_of(outcome.out);
    ASSERT_GE(out.size(), 2u) << outcome.out;
    EXPECT_EQ(out[out.size() - 2], "票据 2 张 / 明细 4 行 / 价税合计 ¥1,140.00");
    EXPECT_EQ(out.back(), "核对提示 1 条，见「核对」工作表");

    const std::string note = "与 非税收入票据.png 是同一张发票（发票号码相同，价税合计同为 570.00）";
    const std::vector<std::string> json = lines_of(read_bytes(jsonl));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_NE(json[0].find(R"("ok":true,"reason":"","findings":[]})"), std::string::npos) << json[0];
    EXPECT_NE(json[1].find(R"("ok":true,"reason":"","findings":[{"check":"重复发票","note":")" + note + "\"}]}"),
              std::string::npos)
        << json[1];
    EXPECT_EQ(check_sheet(in("Tessavel.xlsx")), "票据汇总|明细|分类汇总|核对 票据汇总\n"
                                                "('文件名', '发票号码', '检查项', '说明')\n"
                                                "('非税收入票据_副本.png', '0004567890', '重复发票', '" +
                                                    note + "')\n");
}

TEST_F(BatchCommand, NoPdfIgnoresThePdfs) {
    copy_sample("电子发票_办公用品.pdf");
    const Outcome outcome = run({"--no-pdf", folder_text()});
    // Exit code 1 means there was nothing to recognise, 2 that the run failed. The hint therefore
    // goes to standard output, and no work folder is left behind.
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "该文件夹里只有 PDF：不加 --no-pdf 再运行一次，PDF 就会转成图片后识别\n");
    EXPECT_FALSE(fs::exists(in("处理后")));
}

TEST_F(BatchCommand, NoConvertIgnoresThePdfsAndOfds) {
    copy_sample("电子发票_办公用品.pdf");
    put("b.ofd");
    const Outcome outcome = run({folder_text(), "--no-convert"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "该文件夹里只有 PDF 和 OFD：不加 --no-convert 再运行一次，PDF 和 OFD 就会转成图片后识别\n");
    EXPECT_FALSE(fs::exists(in("处理后")));
}

TEST_F(BatchCommand, NothingToRecogniseIsExitCodeOne) {
    put("notes.txt");
    const Outcome outcome = run({folder_text()});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "该文件夹下没有找到图片、PDF 或 OFD 文件\n");
}

TEST_F(BatchCommand, PdfsThatAllFailGiveTheWarningAndExitCodeOne) {
    put("坏.pdf", "not a pdf");
    const Outcome outcome = run({folder_text()});
    EXPECT_EQ(outcome.code, 1) << outcome.err;
    // The text in the brackets is the reason for the failed conversion and is not fixed here; the
    // next check picks up again at the closing bracket.
    EXPECT_EQ(outcome.out.rfind("没有可识别的图片文件。\n\n以下文件未能转换（已归入「未识别」）：\n  · 坏.pdf（", 0), 0u)
        << outcome.out;
    EXPECT_NE(outcome.out.find("）\n\n工作目录：" + folder_text() + "/处理后\n"), std::string::npos) << outcome.out;
    EXPECT_FALSE(fs::exists(in("处理后/Tessavel.xlsx")));
}

TEST_F(BatchCommand, FailuresAreExitCodeTwoWithTheReasonOnStandardError) {
    const Outcome missing = run({folder_text() + "/nowhere"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "请先选择有效的文件夹：" + folder_text() + "/nowhere\n");

    // The work folder cannot be made: a file of its name stands there.
    put("a.pdf", "%PDF-1.4");
    // The PDF beside it matters: converting is what calls for the work folder, so the run cannot
    // avoid the clash.
    put("处理后", "in the way");
    const Outcome blocked = run({folder_text()});
    EXPECT_EQ(blocked.code, 2);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(blocked.err.rfind("识别中断：", 0), 0u) << blocked.err;
}

TEST_F(BatchCommand, AnUnwritableWorkbookIsExitCodeTwo) {
    copy_sample("空白页.png");
    // A folder with the workbook's name makes saving fail. The only input is a picture, so the
    // workbook would be written right here.
    fs::create_directory(in("Tessavel.xlsx"));
    const fs::path jsonl = logs.path() / "r.jsonl";
    const Outcome outcome = run({folder_text(), "--jsonl", jsonl.string()});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.out, "");
    // The leading newline shows that the message begins a line of its own after the progress
    // lines.
    EXPECT_NE(outcome.err.find("\n导出 Excel 失败："), std::string::npos) << outcome.err;
    // Recognition was over before the export failed, so its results stay: the copied page and the
    // records.
    EXPECT_TRUE(fs::exists(in("未识别/空白页.png")));
    EXPECT_TRUE(fs::is_regular_file(jsonl));  // the records themselves were fine
}

// A --jsonl target that is a folder, or a file of the chosen folder, is refused before any
// work: the target named, nothing prepared, nothing written, the file left as it was.
TEST_F(BatchCommand, AJsonlTargetThatCannotTakeTheLinesIsRefusedBeforeAnyWork) {
    copy_sample("电子发票_办公用品.pdf");
    fs::create_directory(logs.path() / "lines");
    const std::string input = tessavel::path_to_utf8(in("电子发票_办公用品.pdf"));
    const std::string inputs_bytes = read_bytes(in("电子发票_办公用品.pdf"));
    const struct {
        std::string target;
        std::string why;
    } cases[] = {{tessavel::path_to_utf8(logs.path() / "lines"), "这是一个文件夹"},
                 {input, "它在要识别的文件夹里，请写到别处"}};
    for (const auto& c : cases) {
        const Outcome o = run({folder_text(), "--jsonl", c.target});
        EXPECT_EQ(o.code, 2) << c.target;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "无法写入 JSONL 文件：" + c.target + "（" + c.why + "）\n");
        EXPECT_FALSE(fs::exists(in("处理后"))) << "work began before the refusal";
        EXPECT_EQ(read_bytes(in("电子发票_办公用品.pdf")), inputs_bytes);
    }
}

TEST_F(BatchCommand, HelpVersionAndBadArguments) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("用法：tessavel-batch FOLDER [--no-convert] [--jsonl FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("  --no-convert  不转换 PDF 和 OFD，只识别文件夹里原有的图片（旧名 --no-pdf 同样可用）\n"),
              std::string::npos)
        << help.out;
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "tessavel-batch 1.2.0\n");
    const Outcome bad = run({folder_text(), "--pdf"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err.rfind("未知选项：--pdf\n", 0), 0u);
    EXPECT_EQ(run({}).code, 2);
}

}  // namespace
