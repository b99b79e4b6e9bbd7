/*
 * Exercises the parts of the batch command one at a time: argument parsing, the JSON text of one
 * record, the writer that puts such lines into a file, the progress output and the clock text.
 * Parameterised suites run one body over a table of cases, each case giving its own test name. The
 * writer tests keep the writer in an inner scope or a try block, so that it is destroyed before
 * the folder is looked at. They work in a temporary folder of their own and check what else lies
 * there, because a stray temporary file counts as a failure just as a wrong line does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/batch/batch_options.h"
#include "app/batch/jsonl_writer.h"
#include "app/batch/progress_printer.h"
#include "common/error.h"
#include "common/safe_write.h"
#include "common/utf8_path.h"
#include "tests/support/ended_writer.h"
#include "tests/support/recognised_record.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::batch {
namespace {

// One command line and the options it must yield. The last member has a default, so that rows
// without a flag against conversion can leave it out.
struct ArgsCase {
    std::string name;
    std::vector<std::string> args;
    std::string folder;
    bool convert_documents;
    std::optional<std::string> jsonl;
    std::string no_convert_option = "";
};

class BatchArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(BatchArgs, Parse) {
    const BatchOptions options = parse_batch_args(GetParam().args);
    EXPECT_EQ(options.folder, GetParam().folder);
    EXPECT_EQ(options.convert_documents, GetParam().convert_documents);
    EXPECT_EQ(options.jsonl, GetParam().jsonl);
    // Both flags turn convert_documents off, so only this field tells which spelling was given.
    EXPECT_EQ(options.no_convert_option, GetParam().no_convert_option);
}

// Flags stand before and after the folder, since the position must not matter. In options_first,
// r.jsonl is consumed as the value of --jsonl, which leaves "d" as the folder. After "--" a
// leading dash no longer marks an option, so "-odd" is a folder. The case names become test names
// and so must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchArgs,
    ::testing::Values(ArgsCase{"folder_alone", {"D:/收据"}, "D:/收据", true, std::nullopt},
                      ArgsCase{"no_pdf_after", {"d", "--no-pdf"}, "d", false, std::nullopt, "--no-pdf"},
                      ArgsCase{"options_first", {"--jsonl", "r.jsonl", "--no-pdf", "d"}, "d", false, "r.jsonl", "--no-pdf"},
                      ArgsCase{"no_convert_after", {"d", "--no-convert"}, "d", false, std::nullopt, "--no-convert"},
                      ArgsCase{"no_convert_first", {"--no-convert", "--jsonl", "r.jsonl", "d"}, "d", false, "r.jsonl",
                               "--no-convert"},
                      ArgsCase{"dash_folder_after_double_dash", {"--", "-odd"}, "-odd", true, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct BadArgsCase {
    std::string name;
    std::vector<std::string> args;
};

class BadBatchArgs : public ::testing::TestWithParam<BadArgsCase> {};

TEST_P(BadBatchArgs, AreRefused) {
    EXPECT_THROW(parse_batch_args(GetParam().args), UsageError);
}

// Each row breaks a single rule. The row jsonl_without_file does name a folder, so its refusal can
// come only from the missing value after --jsonl.
INSTANTIATE_TEST_SUITE_P(Cases, BadBatchArgs,
                         ::testing::Values(BadArgsCase{"nothing", {}}, BadArgsCase{"two_folders", {"a", "b"}},
                                           BadArgsCase{"jsonl_without_file", {"a", "--jsonl"}},
                                           BadArgsCase{"unknown_option", {"a", "--pdf"}}),
                         [](const auto& info) { return info.param.name; });

// These two flags lift the rule that the row "nothing" above relies on, that a folder must be
// given. The TEST_P suite is registered as Cases/BatchArgs, so this plain suite of the same name
// does not clash with it.
TEST(BatchArgs, HelpAndVersionNeedNoFolder) {
    EXPECT_TRUE(parse_batch_args({"--help"}).help);
    EXPECT_TRUE(parse_batch_args({"--version"}).version);
}

TEST(RecordJson, WritesEveryFieldEscaped) {
    // Quotes, a backslash and a line break are spread over different fields, so that escaping is
    // checked for each of them. The amounts 0.1 and 1000.1 have no exact binary form and must
    // still come out in their short decimal form.
    parser::InvoiceRecord r = testing::recognised_record({.file = "a \"1\".jpg",
                                                          .invoice_no = "2431",
                                                          .date = "2024-05-06",
                                                          .buyer = "甲\\公司",
                                                          .seller = "乙\n公司",
                                                          .items = {{"*服务*费", "2", 1000}, {"b", "", 0.1}},
                                                          .total = 1060.5});
    // Only the first item gets the further fields. The second keeps its defaults, which shows how
    // absent ones are written: "" for the model and unit, null for the price, rate and tax.
    r.items[0].model = "A4 \"70g\"";
    r.items[0].unit = "箱";
    r.items[0].unit_price = 500;
    r.items[0].rate = 0.06;
    r.items[0].tax = 60;
    r.invoice_type = "增值税专用发票";
    r.invoice_code = "011002300111";
    r.figures.sum_row_amount = 1000.1;
    r.figures.sum_row_tax = 60.4;
    r.buyer_tax_id = "91110105MA00QRPT5A";
    r.seller_tax_id = "91310104MA1FUNWX8G";
    r.check_code = "61847203958816452037";
    // The whole text is compared, so the order of the keys is part of what is fixed here. The two
    // sum row figures appear as amount_without_tax and tax, and an empty list of findings is
    // written as [].
    EXPECT_EQ(record_json(r, {}),
              R"({"file":"a \"1\".jpg","invoice_no":"2431","date":"2024-05-06","buyer":"甲\\公司",)"
              R"("seller":"乙\n公司","total":1060.5,"items":[{"name":"*服务*费","qty":"2","amount":1000,)"
              R"("model":"A4 \"70g\"","unit":"箱","unit_price":500,"rate":0.06,"tax":60},)"
              R"({"name":"b","qty":"","amount":0.1,"model":"","unit":"","unit_price":null,"rate":null,"tax":null}],)"
              R"("invoice_type":"增值税专用发票","invoice_code":"011002300111","amount_without_tax":1000.1,"tax":60.4,)"
              R"("buyer_tax_id":"91110105MA00QRPT5A","seller_tax_id":"91310104MA1FUNWX8G",)"
              R"("check_code":"61847203958816452037","ok":true,"reason":"","findings":[]})");
}

TEST(RecordJson, AbsentTotalIsNull) {
    // Only two fields are set, yet every key must still be written. Absent numbers become null and
    // not 0, so a reader can tell "not found" from a real zero.
    parser::InvoiceRecord r;
    r.file = "x.jpg";
    r.reason = "未找到发票号码";
    EXPECT_EQ(record_json(r, {}),
              R"({"file":"x.jpg","invoice_no":"","date":"","buyer":"","seller":"","total":null,)"
              R"("items":[],"invoice_type":"","invoice_code":"","amount_without_tax":null,"tax":null,)"
              R"("buyer_tax_id":"","seller_tax_id":"","check_code":"","ok":false,"reason":"未找到发票号码","findings":[]})");
}

TEST(RecordJson, CarriesTheFindingsOfItsChecks) {
    parser::InvoiceRecord r;
    r.file = "b.jpg";
    r.ok = true;
    const std::vector<checks::Finding> findings{
        {0, checks::Check::duplicate, "b.jpg", "1", "与 a.jpg 是同一张发票"},
        {0, checks::Check::buyer_is_seller, "b.jpg", "1", "购买方和销售方都是「甲\"公司」"}};
    const std::string json = record_json(r, findings);
    // A finding is written with the label of its check and its note alone; its other members do
    // not appear. The quote inside the second note must be escaped. The searched text ends in
    // "]}", so findings must also be the last key of the line.
    EXPECT_NE(json.find(R"("reason":"","findings":[{"check":"重复发票","note":"与 a.jpg 是同一张发票"},)"
                        R"({"check":"购买方与销售方相同","note":"购买方和销售方都是「甲\"公司」"}]})"),
              std::string::npos)
        << json;
}

TEST(JsonlWriter, NothingUnderTheFinalNameUntilCommitted) {
    testing::TempFolder dir;
    const auto target = dir.path() / "out.jsonl";
    {
        JsonlWriter writer(target);
        parser::InvoiceRecord r;
        r.file = "a.jpg";
        writer.write(r, {});
        // A line has been written but not committed, so a reader of the target cannot meet a
        // half-finished file.
        EXPECT_FALSE(std::filesystem::exists(target));
        writer.commit();
    }
    const std::string content = testing::read_bytes(target);
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with".
    EXPECT_EQ(content.rfind(R"({"file":"a.jpg",)", 0), 0u);
    EXPECT_EQ(content.back(), '\n');
    // The listing must hold the target alone: the temporary file has to be gone after the commit.
    EXPECT_EQ(testing::names_in(dir.path()), std::vector<std::string>{"out.jsonl"});
}

// Without a commit, the destructor must clean up, leaving neither the target nor a temporary file.
TEST(JsonlWriter, AnAbandonedWriterLeavesNothing) {
    testing::TempFolder dir;
    { JsonlWriter writer(dir.path() / "out.jsonl"); }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

#ifndef _WIN32
// A pipe named on the command line stays a pipe: the lines go through it as they come.
TEST(JsonlWriter, APipeIsWrittenDirectlyAndStaysAPipe) {
    testing::TempFolder dir;
    const auto fifo = dir.path() / "records.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for reading waits until a writer opens it, and the other way round, so the
    // reader needs a thread of its own. On a single thread the test would hang.
    std::thread reader([&] { received = testing::read_bytes(fifo); });
    {
        JsonlWriter writer(fifo);
        parser::InvoiceRecord r;
        r.file = "a.jpg";
        writer.write(r, {});
        writer.commit();
    }
    // The writer's scope has ended by now, which closes its end of the pipe and lets the reader
    // meet the end of file. The thread fills received, so it must be joined before the checks
    // below.
    reader.join();
    EXPECT_EQ(received.rfind(R"({"file":"a.jpg",)", 0), 0u) << received;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(testing::names_in(dir.path()), std::vector<std::string>{"records.fifo"});
}
#endif

// A target named through links is written where the links lead, under a temporary name beside
// that file first; every link stays as it was.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  ///< link and what it names, in order made
    std::string target;                                    ///< the file the lines must reach
    bool target_exists;
};

// Found by GoogleTest through the argument's namespace, so that a failure shows the case name
// instead of a dump of the whole struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class JsonlThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(JsonlThroughLinks, WritesTheFileTheLinksLeadToAndKeepsTheLinks) {
    const LinkCase& c = GetParam();
#ifdef _WIN32
    GTEST_SKIP() << "links need the system's privilege on Windows";
#endif
    testing::TempFolder dir;
    // Made for every case, also those whose links stay in the top folder, because the last loop
    // lists it.
    std::filesystem::create_directory(dir.path() / "elsewhere");
    // The old content lets the check below tell replacing from appending: the new line must stand
    // at the very start.
    if (c.target_exists) testing::write_bytes(dir.path() / c.target, "old lines\n");
    for (const auto& [link, to] : c.links) std::filesystem::create_symlink(to, dir.path() / link);
    const auto links_before = testing::snapshot(dir.path());
    {
        JsonlWriter writer(dir.path() / c.links.front().first, dir.path() / "chosen");
        parser::InvoiceRecord r;
        r.file = "a.jpg";
        writer.write(r, {});
        writer.commit();
    }
    EXPECT_EQ(testing::read_bytes(dir.path() / c.target).rfind(R"({"file":"a.jpg",)", 0), 0u);
    for (const auto& [link, to] : c.links) {
        // This must stop the test on failure, since read_symlink throws on anything that is not a
        // link.
        ASSERT_TRUE(std::filesystem::is_symlink(dir.path() / link)) << link << " was replaced";
        EXPECT_EQ(std::filesystem::read_symlink(dir.path() / link), to);
    }
    // The temporary file goes beside the final one, which may lie in either folder, so both are
    // searched.
    for (const std::string folder : {".", "elsewhere"}) {
        for (const std::string& name : testing::names_in(dir.path() / folder)) {
            EXPECT_FALSE(name.starts_with("_tsv")) << "a temporary file was left: " << name;
        }
    }
}

// A relative link is resolved from the folder that holds it. The link elsewhere/last.jsonl naming
// records.jsonl therefore reaches elsewhere/records.jsonl, not a file in the top folder.
INSTANTIATE_TEST_SUITE_P(
    Links, JsonlThroughLinks,
    ::testing::Values(LinkCase{"link_to_a_file", {{"out.jsonl", "records.jsonl"}}, "records.jsonl", true},
                      LinkCase{"link_to_no_file_yet", {{"out.jsonl", "records.jsonl"}}, "records.jsonl", false},
                      LinkCase{"link_to_a_link_in_another_folder",
                               {{"elsewhere/last.jsonl", "records.jsonl"}, {"out.jsonl", "elsewhere/last.jsonl"}},
                               "elsewhere/records.jsonl",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// Targets that would end the run with nowhere to put its lines, or overwrite one of the files
// being recognised, are refused when the writer is made, naming the target; nothing is written.
struct RefusedCase {
    const char* name;
    std::string target;  ///< under the test's folder, which holds "chosen/a.pdf" and "other/"
    // The reason expected in the full-width brackets at the end of the message.
    std::string why;
    bool needs_links = false;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class JsonlRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(JsonlRefused, BeforeAnyLineWithTheTargetNamed) {
    const RefusedCase& c = GetParam();
#ifdef _WIN32
    if (c.needs_links) GTEST_SKIP() << "links need the system's privilege on Windows";
#endif
    testing::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "chosen" / "处理后");
    std::filesystem::create_directory(dir.path() / "other");
    testing::write_bytes(dir.path() / "chosen" / "a.pdf", "%PDF-1.4 the user's own");
    if (c.needs_links) {
        std::filesystem::create_symlink(dir.path() / "chosen" / "a.pdf", dir.path() / "other" / "to_a.pdf");
        std::filesystem::create_symlink(dir.path() / "other", dir.path() / "other_link");
        std::filesystem::create_symlink(dir.path() / "chosen", dir.path() / "chosen_link");
    }
    // Taken once the folders, the input and the links are all in place, so any later difference is
    // the writer's doing.
    const auto before = testing::snapshot(dir.path());
    // Case targets are UTF-8 and one holds Chinese characters; a path built straight from a narrow
    // string would be read in the system's code page on Windows.
    const std::filesystem::path target = dir.path() / path_from_utf8(c.target);
    try {
        // The chosen folder is given by the detour other/../chosen, so comparing the two paths as
        // plain text would not recognise targets inside it.
        JsonlWriter writer(target, dir.path() / "other" / ".." / "chosen");
        // Reached only if the constructor did not throw; without it an accepted target could go
        // unnoticed.
        ADD_FAILURE() << "the target was taken";
    } catch (const IoError& e) {
        // The message names the target as it was passed in, even where a link leads elsewhere.
        EXPECT_EQ(std::string(e.what()), "无法写入 JSONL 文件：" + path_to_utf8(target) + "（" + c.why + "）");
    }
    EXPECT_EQ(testing::snapshot(dir.path()), before);
}

// The folder is judged by where a target really lies. The file other/to_a.pdf stands outside but
// leads to an input, chosen_link/r.jsonl has a parent that leads inside, and the target in the
// work folder is refused although no such file exists yet.
INSTANTIATE_TEST_SUITE_P(
    Targets, JsonlRefused,
    ::testing::Values(RefusedCase{"a_folder", "other", "这是一个文件夹"},
                      RefusedCase{"a_link_to_a_folder", "other_link", "这是一个文件夹", true},
                      RefusedCase{"an_input_of_the_chosen_folder", "chosen/a.pdf", "它在要识别的文件夹里，请写到别处"},
                      RefusedCase{"a_new_file_in_the_work_folder", "chosen/处理后/r.jsonl", "它在要识别的文件夹里，请写到别处"},
                      RefusedCase{"a_link_outside_to_an_input", "other/to_a.pdf", "它在要识别的文件夹里，请写到别处", true},
                      RefusedCase{"the_folder_named_through_a_link", "chosen_link/r.jsonl", "它在要识别的文件夹里，请写到别处",
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the refusals above: chosen/../r.jsonl starts with the chosen folder as text,
// yet lies beside it. Committing without a single line still produces the file.
TEST(JsonlWriter, APathThatLeavesTheChosenFolderByItsParentIsTaken) {
    testing::TempFolder dir;
    std::filesystem::create_directory(dir.path() / "chosen");
    {
        JsonlWriter writer(dir.path() / "chosen" / ".." / "r.jsonl", dir.path() / "chosen");
        writer.commit();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "r.jsonl"));
}

#ifndef _WIN32  // the ended writer is a forked child
// A run killed before its end leaves its temporary file beside the target; the next run removes
// it, and keeps those of a run still going.
TEST(JsonlWriter, TemporaryFilesOfKilledRunsBesideTheTargetAreRemoved) {
    testing::TempFolder dir;
    const auto target = dir.path() / "out.jsonl";
    // Both leftovers must exist before the writer is made, one from a process that has ended and
    // one carrying the name of this running process.
    const std::filesystem::path stale = testing::left_by_an_ended_process(target);
    const std::filesystem::path live = temp_path_beside(target);  // this process: still running
    testing::write_bytes(live, "being written");
    {
        JsonlWriter writer(target);
        writer.commit();
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
}
#endif

TEST(ProgressPrinter, PlainLinesWhenNotATerminal) {
    std::string err;
    // The printer hands its text to a callback, so the test collects it in a string; false says
    // that the output is no terminal.
    ProgressPrinter printer([&err](std::string_view text) { err += text; }, false);
    printer.stage("准备目录：处理后");
    printer.prepared("0/2");
    printer.image_done(1, 2, "a.jpg");
    printer.finish();
    // Each report is a line of its own, without carriage returns or escape sequences. The image is
    // reported at once, so both the elapsed and the remaining time are 00:00.
    EXPECT_EQ(err, "准备目录：处理后\n0/2\n1/2  a.jpg  用时 00:00，剩余 00:00\n");
}

TEST(ProgressPrinter, RedrawsOneLineOnATerminalWithinItsWidth) {
    std::string err;
    ProgressPrinter printer([&err](std::string_view text) { err += text; }, true, 40);
    // The bar has 24 places, so 1 of 4 fills 24 / 4 = 6 of them and leaves 18 dots. Each redraw
    // begins by returning to the start of the line and erasing it.
    printer.image_done(1, 4, "很长很长很长很长很长很长很长很长的文件名.jpg");
    printer.finish();
    // 39 cells: 32 before the name leave 7, that is three characters of two cells each.
    EXPECT_EQ(err, "\r\x1b[K[######..................] 1/4  很长很\n");
}

// 75 seconds are 1 minute and 15 seconds. 3725 are 3600 + 2 * 60 + 5, hence 1:02:05: the hour is
// not padded, but the minutes after it are.
TEST(ClockText, MinutesAndHours) {
    EXPECT_EQ(clock_text(std::chrono::seconds(75)), "01:15");
    EXPECT_EQ(clock_text(std::chrono::seconds(3725)), "1:02:05");
}

}  // namespace
}  // namespace tessavel::batch
