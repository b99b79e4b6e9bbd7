/*
 * Tests check_start, which decides from a folder's path and the conversion switch whether a run
 * may begin. One table writes small files of several kinds and looks at the verdict and at the
 * documents that were all the folder had to offer; a second uses one-letter files and also looks
 * at the scan handed on to the run. The last test gives paths that are no folder. Files are
 * written before the check is made, because it sees what the folder holds at that moment.
 */
#include "run/start_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/test_tiffs.h"

namespace tessavel::run {
namespace {

// What a folder holding these files allows, with and without conversion.
struct StartCase {
    const char* name;
    std::vector<std::string> files;
    bool convert;
    StartVerdict verdict;
    // Names the document kinds found when they are all there is and conversion is off, joined as
    // in "PDF 和 ZIP". Empty for a go, and also when the folder has nothing usable.
    std::string only_documents;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; failures then show the case name instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartOnFolder : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOnFolder, GoesWhenSomethingCanBeRead) {
    const StartCase& c = GetParam();
    testing::TempFolder folder;
    for (const std::string& name : c.files) {
        const auto path = folder.path() / path_from_utf8(name);
        if (name.ends_with(".pdf")) testing::write_pdf(path, testing::a4_pages(1));
        // Two pages, so that this is a paged TIFF, which can be converted or read as one image.
        if (name.ends_with(".tif")) testing::write_bytes(path, testing::tiff_bytes({{60, 40}, {60, 40}}));
        if (name.ends_with(".xml")) testing::write_bytes(path, "<EInvoice/>");
        if (name.ends_with(".zip")) testing::write_bytes(path, "PK");  // the scan goes by the name
    }
    const StartCheck check = check_start(path_to_utf8(folder.path()), c.convert);
    EXPECT_EQ(check.verdict, c.verdict) << check.text;
    EXPECT_EQ(check.only_documents, c.only_documents);
}

// With conversion off, a PDF or ZIP alone gives nothing_to_do, while a TIFF or an XML still gives
// a go. One readable file is enough: scan.tif beside a.pdf turns the verdict to go and leaves
// only_documents empty.
INSTANTIATE_TEST_SUITE_P(
    Folders, StartOnFolder,
    ::testing::Values(StartCase{"paged_tiff_converted", {"scan.tif"}, true, StartVerdict::go, ""},
                      StartCase{"paged_tiff_read_as_an_image", {"scan.tif"}, false, StartVerdict::go, ""},
                      StartCase{"pdf_not_converted", {"a.pdf"}, false, StartVerdict::nothing_to_do, "PDF"},
                      StartCase{"pdf_and_paged_tiff_not_converted", {"a.pdf", "scan.tif"}, false, StartVerdict::go, ""},
                      StartCase{"xml_alone", {"a.xml"}, false, StartVerdict::go, ""},
                      StartCase{"zip_unpacked", {"a.zip"}, true, StartVerdict::go, ""},
                      StartCase{"zip_not_unpacked", {"a.zip"}, false, StartVerdict::nothing_to_do, "ZIP"},
                      StartCase{"pdf_and_zip_not_converted", {"a.pdf", "b.zip"}, false, StartVerdict::nothing_to_do,
                                "PDF 和 ZIP"},
                      StartCase{"nothing", {}, true, StartVerdict::nothing_to_do, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScanKeptCase {
    const char* name;
    std::vector<std::string> files;
    bool use_pdf;
    StartVerdict verdict;
    std::string only_documents;
    std::vector<std::string> images, pdfs, ofds;  ///< the scan kept, when the verdict is go
};
// PrintToStringParamName builds the test names from this output, so case names must be unique and
// made of letters, digits and underscores.
void PrintTo(const ScanKeptCase& c, std::ostream* os) { *os << c.name; }

class StartCheckTest : public ::testing::TestWithParam<ScanKeptCase> {};

// The check scans the folder once, and a go keeps that scan for the run.
TEST_P(StartCheckTest, GivesTheVerdictAndKeepsTheScanForTheRun) {
    const ScanKeptCase& c = GetParam();
    testing::TempFolder folder;
    // Every file holds a single letter, so the verdicts and lists in this table rest on the file
    // names.
    for (const std::string& name : c.files) testing::write_bytes(folder.path() / path_from_utf8(name), "x");
    // The blanks around the path are part of the test: the folder compared below is the one
    // without them.
    const StartCheck check = check_start("  " + path_to_utf8(folder.path()) + " ", c.use_pdf);
    EXPECT_EQ(check.verdict, c.verdict) << check.text;
    EXPECT_EQ(check.only_documents, c.only_documents);
    // Only a go fills the folder and the scan. With c.pdf and d.ofd but conversion off, the path
    // and all three lists are expected empty although the files are there.
    EXPECT_EQ(check.folder, c.verdict == StartVerdict::go ? folder.path() : std::filesystem::path());
    // The lists are sorted: b.png is written before a.jpg but expected after it.
    EXPECT_EQ(check.scan.images, c.images);
    EXPECT_EQ(check.scan.pdfs, c.pdfs);
    EXPECT_EQ(check.scan.ofds, c.ofds);
}

INSTANTIATE_TEST_SUITE_P(Folders, StartCheckTest, ::testing::ValuesIn(std::vector<ScanKeptCase>{
    {"ImagesAndDocuments", {"b.png", "a.jpg", "c.pdf", "d.ofd", "notes.txt"}, true, StartVerdict::go, "",
     {"a.jpg", "b.png"}, {"c.pdf"}, {"d.ofd"}},
    {"ImagesWithConversionOff", {"a.jpg", "c.pdf"}, false, StartVerdict::go, "", {"a.jpg"}, {"c.pdf"}, {}},
    {"DocumentsOnly", {"c.pdf"}, true, StartVerdict::go, "", {}, {"c.pdf"}, {}},
    {"DocumentsOnlyWithConversionOff", {"c.pdf", "d.ofd"}, false, StartVerdict::nothing_to_do, "PDF 和 OFD", {}, {}, {}},
    {"NothingToRead", {"notes.txt", "_a.jpg"}, true, StartVerdict::nothing_to_do, "", {}, {}, {}},
}), ::testing::PrintToStringParamName());

TEST(StartCheck, NoFolderIsAWarningWithoutAScan) {
    testing::TempFolder folder;
    testing::write_bytes(folder.path() / "a.jpg", "x");
    // Empty, blank, a file and a missing path all count as no folder. The file is a real entry
    // named like an image, yet it must not turn up in the scan.
    for (const std::string& value : {std::string(), std::string("  "), path_to_utf8(folder.path() / "a.jpg"),
                                     path_to_utf8(folder.path() / "missing")}) {
        const StartCheck check = check_start(value, true);
        EXPECT_EQ(check.verdict, StartVerdict::no_folder) << value;
        EXPECT_EQ(check.text, "请先选择有效的文件夹");
        EXPECT_TRUE(check.scan.images.empty()) << value;
    }
}

}  // namespace
}  // namespace tessavel::run
