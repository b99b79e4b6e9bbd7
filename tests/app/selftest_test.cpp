/*
 * Calls `run_selftest` inside the test process on a temporary folder and checks the returned code,
 * the report file, both output streams and what is left on disk. A test fills the folder through
 * the fixture's `add_` helpers, calls `run`, and compares the result with lines joined by
 * `report`. The expected code is 0 when at least one image is available, 1 when there is none, and
 * `SELFTEST_ERROR` when the folder cannot be listed or its preparation fails as a whole. Documents
 * that fail singly are reported but do not change a result that still has images.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>

#include "app/selftest.h"
#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "tests/support/encrypted_pdf.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;
using tessavel::path_to_utf8;

namespace {

const std::string WORK = std::string(tessavel::WORK_DIR);

// The report file is text in the system's own form; standard output is captured as written.
#ifdef _WIN32
const std::string FILE_EOL = "\r\n";
const std::string SEP = "\\";
#else
const std::string FILE_EOL = "\n";
const std::string SEP = "/";
#endif

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class Selftest : public ::testing::Test {
protected:
    fs::path dir() const { return folder_.path(); }
    std::string dir_text() const { return path_to_utf8(dir()); }
    fs::path log_path() const { return dir() / "selftest.log"; }
    std::string log_text() const { return tt::read_bytes(log_path()); }

    // The content is JPEG whatever the extension, so b.PNG holds JPEG bytes too.
    void add_image(const std::string& name) { tt::write_bytes(dir() / path_from_utf8(name), tt::make_jpeg_bytes(32, 24)); }
    void add_pdf(const std::string& name, int pages) { tt::write_pdf(dir() / path_from_utf8(name), tt::a4_pages(pages)); }
    void add_encrypted_pdf(const std::string& name) {
        tt::write_encrypted_pdf(dir() / path_from_utf8(name), tt::a4_pages(1), "u", "o");
    }

    // Both captures begin before the call and are fetched right after it, so no output of the
    // self-test escapes and the streams are free for the next `run` in the same test.
    Outcome run(const std::string& folder) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = tessavel::app::run_selftest(folder);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {code, out, err};
    }
    Outcome run() { return run(dir_text()); }

    // The report as the file must hold it (`eol` after every line, the last one too), or as
    // standard output shows it with "\n".
    static std::string report(const std::vector<std::string>& lines, const std::string& eol = FILE_EOL) {
        std::string text;
        // An empty first entry yields a bare line end, so searching for `report({"",
        // "RESULT=ERROR"})` also proves that the text starts on a line of its own.
        for (const std::string& line : lines) text += line + eol;
        return text;
    }
    std::string work_text() const { return dir_text() + SEP + WORK; }

private:
    // GoogleTest builds a new fixture for each test, so no test sees another's files.
    tt::TempFolder folder_{"收据"};
};

// The encrypted c.pdf counts in pdf_count=2 but adds no image: two pages of a.pdf plus the copied
// b.jpg make images=3, and the result is still OK.
TEST_F(Selftest, ReportsTheExampleFolderInSevenLines) {
    add_pdf("a.pdf", 2);
    add_image("b.jpg");
    add_encrypted_pdf("c.pdf");

    const Outcome o = run();
    const std::vector<std::string> expected = {
        "准备目录：处理后",
        "转换 PDF：a.pdf",
        "转换 PDF：c.pdf",
        "work_dir=" + work_text(),
        "pdf_count=2 rendered=2 reused=0 copied_images=1 images=3",
        "FAILED c.pdf -> PDF 已加密，需要密码",
        "RESULT=OK",
    };
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(log_text(), report(expected));
    EXPECT_EQ(o.out, report(expected, "\n"));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(tt::names_in(dir() / path_from_utf8(WORK)),
              (std::vector<std::string>{"a_1.jpg", "a_2.jpg", "b.jpg", "未识别"}));
}

TEST_F(Selftest, ShippedSampleFolderConvertsEveryPdfAndOfdPage) {
    for (const char* sub : {"invoices", "ofd"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(TESSAVEL_SAMPLES_DIR) / sub)) {
            // `copy_file` throws if the target exists, so file names must differ across the two
            // sample folders.
            fs::copy_file(entry.path(), dir() / entry.path().filename());
        }
    }
    const Outcome o = run();
    EXPECT_EQ(o.code, 0);
    // The OFD has its own conversion line but is not in pdf_count. The images add up as 7 rendered
    // plus 5 copied, which is 12.
    EXPECT_EQ(log_text(), report({"准备目录：处理后", "转换 PDF：电子发票_办公用品.pdf", "转换 PDF：电子发票_多页.pdf",
                                  "转换 PDF：电子发票_销货清单.pdf", "转换 OFD：电子发票_办公用品_OFD版.ofd",
                                  "work_dir=" + work_text(),
                                  "pdf_count=3 rendered=7 reused=0 copied_images=5 images=12", "RESULT=OK"}));
}

TEST_F(Selftest, SecondRunReusesEverythingAndReplacesTheReport) {
    add_pdf("a.pdf", 2);
    add_image("b.jpg");
    ASSERT_EQ(run().code, 0);

    const Outcome o = run();
    EXPECT_EQ(o.code, 0);
    // Comparing the whole text shows that the first report was replaced, not appended to. Both
    // pages count as reused and b.jpg is not copied again, yet images stays 3.
    EXPECT_EQ(log_text(), report({"准备目录：处理后", "转换 PDF：a.pdf", "work_dir=" + work_text(),
                                  "pdf_count=1 rendered=0 reused=2 copied_images=0 images=3", "RESULT=OK"}));
}

// Without a document to convert, no work folder is made and work_dir is the folder itself. Of the
// four names, _note.jpg is left out, which gives images=3.
TEST_F(Selftest, FolderOfImagesOnlyWritesNothingButTheReport) {
    add_image("a.jpg");
    add_image("b.PNG");
    add_image("_note.jpg");
    fs::create_directory(dir() / "scan.jpg");  // counted: the name alone decides
    const auto before = tt::snapshot(dir());

    const Outcome o = run();
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(log_text(), report({"work_dir=" + dir_text(),
                                  "pdf_count=0 rendered=0 reused=0 copied_images=0 images=3", "RESULT=OK"}));
    auto after = tt::snapshot(dir());
    // The report is the one difference allowed between the two snapshots.
    after.erase("selftest.log");
    EXPECT_EQ(after, before);
}

TEST_F(Selftest, EmptyFolderEndsWithNoImage) {
    // The old report has a byte order mark and a successful result; neither may survive the new
    // run.
    tt::write_bytes(log_path(), "\xEF\xBB\xBFold report\r\nRESULT=OK\r\n");
    const Outcome o = run();
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(log_text(), report({"work_dir=" + dir_text(),
                                  "pdf_count=0 rendered=0 reused=0 copied_images=0 images=0", "RESULT=NO_IMAGE"}));
}

TEST_F(Selftest, FolderWhosePdfsAllFailEndsWithNoImage) {
    tt::write_bytes(dir() / "x.pdf", "not a pdf");
    add_encrypted_pdf("y.PDF");

    const Outcome o = run();
    EXPECT_EQ(o.code, 1);
    const std::string text = log_text();
    // The reason for a broken PDF is not pinned, only that its line exists; the leading line end
    // ties the match to the start of a line.
    EXPECT_NE(text.find(FILE_EOL + "FAILED x.pdf -> "), std::string::npos) << text;
    EXPECT_NE(text.find(report({"", "FAILED y.PDF -> PDF 已加密，需要密码", "RESULT=NO_IMAGE"})), std::string::npos) << text;
    EXPECT_EQ(tt::names_in(dir() / path_from_utf8(WORK)), (std::vector<std::string>{"未识别"}));
}

// The count covers what the work folder already holds, not just what this run made: a_1.jpg, the
// directory scan.jpg and old.tif give 3, while _note.jpg and the log do not count.
TEST_F(Selftest, ImagesAlreadyInTheWorkFolderCountByName) {
    add_pdf("a.pdf", 1);
    const fs::path work = dir() / path_from_utf8(WORK);
    fs::create_directories(work / "scan.jpg");
    tt::write_bytes(work / "_note.jpg", "x");
    tt::write_bytes(work / "old.tif", "x");
    tt::write_bytes(work / "selftest.log", "x");

    const Outcome o = run();
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(log_text().find(report({"pdf_count=1 rendered=1 reused=0 copied_images=0 images=3"})), std::string::npos);
}

TEST_F(Selftest, ReportThatCannotBeWrittenLeavesTheOutcomeAlone) {
    add_image("a.jpg");
    // A directory in the report's place makes writing it fail, even for root.
    fs::create_directory(log_path());

    const Outcome o = run();
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, report({"work_dir=" + dir_text(), "pdf_count=0 rendered=0 reused=0 copied_images=0 images=1",
                             "RESULT=OK"},
                            "\n"));
    EXPECT_TRUE(fs::is_directory(log_path()));
    EXPECT_EQ(tt::names_in(dir()), (std::vector<std::string>{"a.jpg", "selftest.log"})) << "temporary file left";
}

#ifndef _WIN32  // a read-only attribute does not stop new files in a Windows folder
TEST_F(Selftest, ReadOnlyFolderLeavesTheOutcomeAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    add_image("a.jpg");
    // Read and execute still let the folder be listed, but no new file can be created in it.
    fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome o = run();
    // Restored before the checks, so that the folder can be removed even when one of them fails.
    fs::permissions(dir(), fs::perms::owner_all);
    EXPECT_EQ(o.code, 0);
    EXPECT_FALSE(fs::exists(log_path()));
    EXPECT_NE(o.out.find("RESULT=OK\n"), std::string::npos);
}
#endif

TEST_F(Selftest, FolderThatCannotBeListedFailsWithOneErrorLine) {
    tt::write_bytes(dir() / "file.pdf", "x");
    for (const std::string& bad : {dir_text() + "/不存在", dir_text() + "/file.pdf"}) {
        const Outcome o = run(bad);
        EXPECT_EQ(o.code, tessavel::app::SELFTEST_ERROR) << bad;
        EXPECT_EQ(o.out, "") << bad;
        // Needed before the next check: on an empty text `find` gives npos and `size() - 1` wraps
        // to the same value, so the two would compare equal.
        ASSERT_FALSE(o.err.empty()) << bad;
        // The first line break being the last character means exactly one line.
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        EXPECT_NE(o.err.find(bad), std::string::npos) << o.err;
    }
    // The failed runs left no report and no work folder behind.
    EXPECT_EQ(tt::names_in(dir()), (std::vector<std::string>{"file.pdf"}));
}

TEST_F(Selftest, PreparationThatFailsAsAWholeIsNeverASuccess) {
    add_pdf("a.pdf", 1);
    // A plain file with the work folder's name keeps that folder from being created.
    tt::write_bytes(dir() / path_from_utf8(WORK), "a file in the way");
    tt::write_bytes(log_path(), "RESULT=OK\n");  // an earlier run's report

    const Outcome o = run();
    EXPECT_EQ(o.code, tessavel::app::SELFTEST_ERROR);
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    const std::string text = log_text();
    // Starting with the error shows that nothing of the earlier successful report remains in front
    // of it; the wording of the error itself is left open.
    EXPECT_TRUE(text.starts_with("ERROR=")) << text;
    EXPECT_TRUE(text.ends_with(report({"", "RESULT=ERROR"}))) << text;
}

}  // namespace
