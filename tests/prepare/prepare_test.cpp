/*
 * Drives the preparation of a folder on real files in a temporary folder and checks its result
 * against three things: the counts and failures it returns, the lines it reports, and what then
 * stands on the disk. A test first fills the chosen folder through the fixture's helpers, then
 * calls run(), which wraps the preparation in a before-and-after snapshot of everything outside
 * the work folder. Tests of reuse call run() again on the same folder, whose files are what one
 * run leaves for the next. The parameterised suites share the same fixture and feed it tables of
 * file names, expected page names and failure reasons.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>

#include "common/error.h"
#include "common/fixed_names.h"
#include "common/input_files.h"
#include "common/safe_write.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"
#include "run/status_texts.h"
#include "textlayer/jpeg_segment.h"
#include "tests/support/encrypted_pdf.h"
#include "tests/support/ended_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ofds.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

// Used to build paths and expected log lines. The first test spells the folder name out as 处理后
// instead, so a change of the constant shows there.
const std::string WORK = std::string(tessavel::WORK_DIR);
const std::string UNKNOWN = std::string(tessavel::UNKNOWN_DIR);
// Whole seconds, which every file system and C library here keeps exactly (Windows' keeps
// 100 ns, MinGW's sets whole seconds).
const fs::file_time_type LONG_AGO =
    std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));

// Names in these tests are UTF-8. A path built straight from a narrow string would be read in the
// local code page on Windows, so names such as 收据 have to go through this.
fs::path u8(const std::string& s) { return path_from_utf8(s); }

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and an empty log_.
class PrepareTest : public ::testing::Test {
protected:
    fs::path dir() const { return folder_.path(); }
    fs::path work() const { return dir() / u8(WORK); }

    // An image of the chosen folder with an old modification time, so a copy that loses the
    // time shows.
    void add_image(const std::string& name, int width = 64, int height = 48) {
        // The bytes are JPEG whatever extension the name has. Tests that add a .png therefore show
        // only how the name is treated.
        tt::write_bytes(dir() / u8(name), tt::make_jpeg_bytes(width, height));
        fs::last_write_time(dir() / u8(name), LONG_AGO);
    }
    void add_pdf(const std::string& name, const std::vector<tt::TestPage>& pages) {
        // Writing a name a second time replaces the document. One test mends a broken PDF that
        // way, and the new file then has the same modification time as the old one.
        tt::write_pdf(dir() / u8(name), pages);
        fs::last_write_time(dir() / u8(name), LONG_AGO);
    }

    // Runs prepare and checks that no entry of the chosen folder outside the work folder changed.
    pc::PrepareResult run(bool enabled = true) {
        // The work folder is left out of this snapshot, so a test that expects nothing to be
        // written there either has to take a full snapshot itself. If prepare throws, the
        // comparison below is not reached.
        const auto before = tt::snapshot(dir(), WORK);
        // After several runs log_ holds the lines of the last one alone.
        log_.clear();
        pc::PrepareResult result = pc::prepare(dir(), enabled, [this](const std::string& text) { log_.push_back(text); });
        EXPECT_EQ(tt::snapshot(dir(), WORK), before) << "the chosen folder was changed";
        return result;
    }

    // The order is pages rendered, pages reused, images copied, images skipped. The checks are
    // EXPECTs, so all four numbers are reported when several are wrong.
    void expect_counts(const pc::PrepareResult& r, int rendered, int reused, int copied, int skipped) {
        EXPECT_EQ(r.rendered, rendered);
        EXPECT_EQ(r.reused, reused);
        EXPECT_EQ(r.copied_images, copied);
        EXPECT_EQ(r.skipped_images, skipped);
    }

    std::vector<std::string> log_;

private:
    tt::TempFolder folder_;
};

// Of the six entries only 收据.pdf and b.jpg are taken: names that begin with an underscore, a name
// that is nothing but an extension, and a directory called x.pdf are all passed over. That is why
// pdf_count and the copied images are 1 each.
TEST_F(PrepareTest, RendersEveryPageAndCopiesImagesKeepingTheirTimes) {
    add_pdf("收据.pdf", tt::a4_pages(3));
    add_image("b.jpg");
    add_image("_scan.jpg");
    add_pdf("_cover.pdf", tt::a4_pages(1));
    tt::write_bytes(dir() / ".pdf", tt::make_pdf_bytes(tt::a4_pages(1)));
    fs::create_directory(dir() / "x.pdf");

    const auto r = run();
    EXPECT_EQ(r.work_dir, dir() / u8(WORK));
    EXPECT_TRUE(r.new_dir);
    EXPECT_EQ(r.pdf_count, 1);
    expect_counts(r, 3, 0, 1, 0);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(log_, (std::vector<std::string>{"准备目录：处理后", "转换 PDF：收据.pdf"}));
    EXPECT_EQ(tt::names_in(work()), (std::vector<std::string>{"b.jpg", "收据_1.jpg", "收据_2.jpg", "收据_3.jpg"}));
    EXPECT_EQ(tt::read_bytes(work() / "b.jpg"), tt::read_bytes(dir() / "b.jpg"));
    EXPECT_EQ(fs::last_write_time(work() / "b.jpg"), fs::last_write_time(dir() / "b.jpg"));
    for (int n = 1; n <= 3; ++n) {
        const auto size = tt::jpeg_size(work() / u8("收据_" + std::to_string(n) + ".jpg"));
        ASSERT_TRUE(size.has_value()) << n;
        // A4 is 210 × 297 mm; at 200 dpi that is 210 / 25.4 × 200 = 1653.5 by 2338.6 pixels,
        // rounded to 1654 × 2339.
        EXPECT_EQ(*size, (std::pair{1654, 2339}));
    }
    EXPECT_EQ(tessavel::run::prep_summary(r), "PDF 1 个 → 图片 3 页，原始图片 1 张");
}

#ifndef _WIN32  // the ended process is a forked child
// Temporary files are told apart by whether the process that made them still runs. The two stale
// ones stand in the work folder and in its unknown folder, so both places have to be swept; the
// live one belongs to this test process and must survive.
TEST_F(PrepareTest, LeftoversOfAKilledRunAreRemovedAndThoseOfALiveRunKept) {
    add_pdf("a.pdf", tt::a4_pages(1));
    fs::create_directories(work() / u8(UNKNOWN));
    const fs::path stale_page = tt::left_by_an_ended_process(work() / "a_1.jpg");
    const fs::path stale_copy = tt::left_by_an_ended_process(work() / u8(UNKNOWN) / "b.jpg");
    const fs::path live = tessavel::temp_path_beside(work() / "c.jpg");  // this process: still running
    tt::write_bytes(live, "being written");

    const pc::PrepareResult r = run();
    EXPECT_EQ(r.rendered, 1);
    EXPECT_FALSE(fs::exists(stale_page));
    EXPECT_FALSE(fs::exists(stale_copy));
    EXPECT_TRUE(fs::exists(live));
}
#endif

// The first run's result is not looked at here; it only fills the work folder. B.PDF shows that an
// upper-case extension does not stop its page from being found again.
TEST_F(PrepareTest, SecondRunReusesEveryPageAndImageAndWritesNothing) {
    add_pdf("a.pdf", tt::a4_pages(2));
    add_pdf("B.PDF", tt::a4_pages(1));
    add_image("c.png");
    run();
    // Snapshot entries carry modification times, so a page rewritten with the very same bytes
    // would still make the comparison fail.
    const auto first = tt::snapshot(work());

    const auto r = run();
    expect_counts(r, 0, 3, 0, 1);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(tt::snapshot(work()), first) << "a file of the work folder was written again";
    // The page total covers reused pages as well (0 rendered + 3 reused), and the image already in
    // place is still counted as an original image.
    EXPECT_EQ(tessavel::run::prep_summary(r), "PDF 2 个 → 图片 3 页，其中 3 页沿用已有文件，原始图片 1 张");
}

TEST_F(PrepareTest, UpperCaseExtensionGivesLowerCasePageNames) {
    add_pdf("收据.PDF", tt::a4_pages(2));
    const auto r = run();
    EXPECT_EQ(r.rendered, 2);
    EXPECT_EQ(tt::names_in(work()), (std::vector<std::string>{"收据_1.jpg", "收据_2.jpg"}));
}

TEST_F(PrepareTest, EmptyPageFileIsRenderedAgainButEmptyImageCopyIsLeftAlone) {
    add_pdf("a.pdf", tt::a4_pages(3));
    add_image("b.jpg");
    fs::create_directory(work());
    // A page file of zero bytes does not count as a finished page, so page 2 is rendered with
    // pages 1 and 3, giving 3 rendered and 0 reused. For an image the existence of the copy is
    // enough: the empty b.jpg is skipped and stays empty.
    tt::write_bytes(work() / "a_2.jpg", "");
    tt::write_bytes(work() / "b.jpg", "");

    const auto r = run();
    expect_counts(r, 3, 0, 0, 1);
    EXPECT_TRUE(tt::jpeg_size(work() / "a_2.jpg").has_value());
    EXPECT_EQ(fs::file_size(work() / "b.jpg"), 0u);
}


// PDFs are converted side by side; what the run hears and gets back keeps the folder's order.
TEST_F(PrepareTest, ManyPdfsGiveTheirPagesFailuresAndLinesInTheFolderOrder) {
    const std::vector<int> pages = {1, 3, 2, 1, 2, 1, 3};
    for (std::size_t i = 0; i < pages.size(); ++i) add_pdf("p" + std::to_string(i) + ".pdf", tt::a4_pages(pages[i]));
    // Replaces the two pages just written for p2. With p5 emptied below, both their entries in the
    // page list drop out of the expected sum: 1 + 3 + 1 + 2 + 3 = 10.
    tt::write_bytes(dir() / "p2.pdf", "%PDF-1.4\nthis is not really a PDF\n");
    add_pdf("p5.pdf", {});

    const auto r = run();
    expect_counts(r, 1 + 3 + 1 + 2 + 3, 0, 0, 0);
    ASSERT_EQ(r.failed.size(), 2u);
    EXPECT_EQ(r.failed[0].name, "p2.pdf");
    EXPECT_EQ(r.failed[1].name, "p5.pdf");
    EXPECT_EQ(r.failed[1].reason, "PDF 没有可用的页面");
    std::vector<std::string> lines = {"准备目录：" + WORK};
    // Every PDF gets its line, the two that fail included, since the line announces the conversion
    // and not its success.
    for (std::size_t i = 0; i < pages.size(); ++i) lines.push_back("转换 PDF：p" + std::to_string(i) + ".pdf");
    EXPECT_EQ(log_, lines);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i == 2 || i == 5) continue;
        for (int n = 1; n <= pages[i]; ++n) {
            const std::string page = "p" + std::to_string(i) + "_" + std::to_string(n) + ".jpg";
            EXPECT_EQ(tt::jpeg_size(work() / page), (std::pair{1654, 2339})) << page;
        }
    }
    // Both failed documents are kept, each under its own name, and no copy of a good one is there.
    EXPECT_EQ(tt::names_in(work() / u8(UNKNOWN)), (std::vector<std::string>{"p2.pdf", "p5.pdf"}));
}

// Documents whose pages would take one name, or the name of one of the folder's own images:
// each gets page names of its own, every page of every document is rendered from its own
// document, the images are copied as they are, and a second run finds every page again.
struct SharedNameDocument {
    // The extension decides which writer the test uses: an OFD name gives an OFD, anything else a
    // PDF.
    std::string name;
    int pages;
    std::string label;  ///< page n says "<label> <n>"
};

// A document's pages are plainly stem_n.jpg. Where that could clash, the extension is put in
// (stem_pdf_n.jpg), and where that is taken too, a number from 2 upwards (stem_pdf2_n.jpg). Names
// are compared without regard to case.
struct SharedNameCase {
    const char* name;
    std::vector<SharedNameDocument> documents;  ///< PDFs and OFDs by their names
    std::vector<std::string> images;
    // Must list every page of every document, because its size is also the expected number of
    // rendered pages.
    std::map<std::string, std::string> pages;  ///< page file and the text its page says
    bool names_differ_in_case_only = false;  ///< a Windows folder cannot hold such names
};

void PrintTo(const SharedNameCase& c, std::ostream* os) { *os << c.name; }

class SharedNames : public PrepareTest, public ::testing::WithParamInterface<SharedNameCase> {};

// The text stored inside a page's JPEG, or an empty string if it has no text layer. It lets a test
// tell which document a page came from, which the file name alone cannot prove.
std::string _layer_text(const fs::path& page) {
    const std::string bytes = tt::read_bytes(page);
    const auto layer =
        tessavel::textlayer::read_text_layer(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    std::string text;
    if (layer) {
        // The line end after each box lets a search for "PDF 1" with its line end pass over a box
        // that says "PDF 12".
        for (const auto& box : layer->boxes) text += box.text + "\n";
    }
    return text;
}

TEST_P(SharedNames, EveryDocumentKeepsPagesOfItsOwn) {
    const SharedNameCase& c = GetParam();
#ifdef _WIN32
    // Skips before anything is written: the second name would open the same file as the first and
    // replace it.
    if (c.names_differ_in_case_only) GTEST_SKIP() << "a Windows folder cannot hold both names";
#endif
    for (const SharedNameDocument& d : c.documents) {
        if (tessavel::is_ofd_name(d.name)) {
            tt::write_ofd(dir() / u8(d.name), tt::ofd_pages(d.pages, 210, 140, d.label));
            continue;
        }
        std::vector<tt::TestPage> pages = tt::a4_pages(d.pages);
        // Labels count pages from 1 and the vector from 0, so the text "PDF 1" goes on pages[0].
        for (int n = 1; n <= d.pages; ++n) pages[static_cast<std::size_t>(n - 1)].text = d.label + " " + std::to_string(n);
        add_pdf(d.name, pages);
    }
    for (const std::string& image : c.images) add_image(image, 40, 30);

    const auto r = run();
    // The message is evaluated only when the check fails, and then failed has at least one entry,
    // so failed[0] is never read from an empty list.
    EXPECT_TRUE(r.failed.empty()) << r.failed[0].name << ": " << r.failed[0].reason;
    expect_counts(r, static_cast<int>(c.pages.size()), 0, static_cast<int>(c.images.size()), 0);
    std::vector<std::string> expected;
    for (const auto& [page, text] : c.pages) {
        expected.push_back(page);
        EXPECT_NE(_layer_text(work() / u8(page)).find(text + "\n"), std::string::npos)
            << page << " is not the page that says " << text << ": " << _layer_text(work() / u8(page));
    }
    for (const std::string& image : c.images) {
        expected.push_back(image);
        EXPECT_EQ(tt::read_bytes(work() / u8(image)), tt::read_bytes(dir() / u8(image))) << image;
    }
    // Pages and images were added in two groups, while the folder's names are compared as one list
    // in byte order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tt::names_in(work()), expected);

    const auto first = tt::snapshot(work());
    const auto again = run();
    // The naming has to come out the same on the second run. A document given another name would
    // show here as rendered pages instead of reused ones.
    expect_counts(again, 0, static_cast<int>(c.pages.size()), 0, static_cast<int>(c.images.size()));
    EXPECT_EQ(tt::snapshot(work()), first) << "a file of the work folder was written again";
}

// In the last case a.pdf and a.ofd share a stem, so both need their extension. a_pdf.pdf keeps its
// plain a_pdf_1.jpg, the image occupies a_pdf2, and a.pdf ends at a_pdf3_1.jpg; a.ofd finds a_ofd
// free. An image like X_12.JPG clashes with x.pdf although that has one page, so the page count
// does not matter. x_01.jpg, x_1.png and x_a.jpg do not clash: a leading zero, another extension
// or a letter is no page name.
INSTANTIATE_TEST_SUITE_P(
    Folders, SharedNames,
    ::testing::Values(
        SharedNameCase{"pdf_and_ofd_of_one_stem",
                       {{"a.pdf", 1, "PDF"}, {"a.ofd", 3, "OFD"}},
                       {},
                       {{"a_pdf_1.jpg", "PDF 1"}, {"a_ofd_1.jpg", "OFD 1"}, {"a_ofd_2.jpg", "OFD 2"}, {"a_ofd_3.jpg", "OFD 3"}}},
        SharedNameCase{"pdfs_whose_names_differ_in_case",
                       {{"a.PDF", 3, "UPPER"}, {"a.pdf", 2, "LOWER"}, {"b.pdf", 1, "B"}},
                       {},
                       {{"a_pdf_1.jpg", "UPPER 1"}, {"a_pdf_2.jpg", "UPPER 2"}, {"a_pdf_3.jpg", "UPPER 3"},
                        {"a_pdf2_1.jpg", "LOWER 1"}, {"a_pdf2_2.jpg", "LOWER 2"}, {"b_1.jpg", "B 1"}},
                       true},
        SharedNameCase{"ofds_whose_names_differ_in_case",
                       {{"a.OFD", 1, "UPPER"}, {"a.ofd", 2, "LOWER"}},
                       {},
                       {{"a_ofd_1.jpg", "UPPER 1"}, {"a_ofd2_1.jpg", "LOWER 1"}, {"a_ofd2_2.jpg", "LOWER 2"}},
                       true},
        SharedNameCase{"stems_of_fullwidth_letters_in_two_cases",
                       {{"发票Ａ.pdf", 1, "PDF"}, {"发票ａ.ofd", 1, "OFD"}},
                       {},
                       {{"发票Ａ_pdf_1.jpg", "PDF 1"}, {"发票ａ_ofd_1.jpg", "OFD 1"}},
                       true},
        SharedNameCase{"image_named_like_a_page",
                       {{"收据.pdf", 2, "PDF"}},
                       {"收据_1.jpg"},
                       {{"收据_pdf_1.jpg", "PDF 1"}, {"收据_pdf_2.jpg", "PDF 2"}}},
        SharedNameCase{"image_named_like_a_later_page_in_other_case",
                       {{"x.pdf", 1, "PDF"}},
                       {"X_12.JPG"},
                       {{"x_pdf_1.jpg", "PDF 1"}}},
        SharedNameCase{"images_that_no_page_is_named_like",
                       {{"x.pdf", 1, "PDF"}},
                       {"x_01.jpg", "x_1.png", "x_a.jpg"},
                       {{"x_1.jpg", "PDF 1"}}},
        SharedNameCase{"name_made_for_one_is_another_documents_own",
                       {{"a.pdf", 1, "A"}, {"a_pdf.pdf", 1, "A_PDF"}, {"a.ofd", 1, "OFD"}},
                       {"a_pdf2_1.jpg"},
                       {{"a_pdf_1.jpg", "A_PDF 1"}, {"a_pdf3_1.jpg", "A 1"}, {"a_ofd_1.jpg", "OFD 1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrepareTest, PageThatCannotBeLoadedKeepsEarlierPagesAndIsTriedAgainNextTime) {
    auto pages = tt::a4_pages(4);
    // Index 2 is page 3, so two pages come before the broken one and one after it.
    pages[2].broken = true;
    add_pdf("a.pdf", pages);
    add_pdf("b.pdf", tt::a4_pages(1));

    auto r = run();
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, "a.pdf");
    EXPECT_EQ(r.failed[0].reason, "cycle in page tree");
    expect_counts(r, 1, 0, 0, 0);  // b.pdf only
    // a_1.jpg and a_2.jpg stay on the disk although the counts leave them out: a document that
    // fails adds nothing to rendered or reused. Page 4 is absent, as the document is given up at
    // the first page that cannot be loaded.
    EXPECT_EQ(tt::names_in(work()), (std::vector<std::string>{"a_1.jpg", "a_2.jpg", "b_1.jpg", UNKNOWN}));
    EXPECT_EQ(tt::read_bytes(work() / u8(UNKNOWN) / "a.pdf"), tt::read_bytes(dir() / "a.pdf"));
    EXPECT_EQ(fs::last_write_time(work() / u8(UNKNOWN) / "a.pdf"), LONG_AGO);
    const auto after_first = tt::snapshot(work());

    // Fails again at page 3; nothing is rewritten and the kept copy is not copied again.
    r = run();
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, "a.pdf");
    // The one reused page is b.pdf's; the two kept pages of a.pdf are again left out because the
    // document failed.
    expect_counts(r, 0, 1, 0, 0);
    EXPECT_EQ(tt::snapshot(work()), after_first);

    // Once the file is mended, pages 1 and 2 are reused and only 3 and 4 are rendered.
    add_pdf("a.pdf", tt::a4_pages(4));
    r = run();
    EXPECT_TRUE(r.failed.empty());
    // Now that a.pdf succeeds its pages count: 2 rendered, and its 2 kept pages plus the one of
    // b.pdf make 3 reused.
    expect_counts(r, 2, 3, 0, 0);
    EXPECT_EQ(fs::last_write_time(work() / "a_1.jpg"), after_first.at("a_1.jpg").mtime);
    EXPECT_TRUE(tt::jpeg_size(work() / "a_4.jpg").has_value());
}

TEST_F(PrepareTest, NothingIsConvertedWhenDisabled) {
    add_pdf("a.pdf", tt::a4_pages(1));
    add_image("b.jpg");
    // Taken without leaving the work folder out, so even an empty work folder created by a
    // disabled run would be noticed.
    const auto before = tt::snapshot(dir());

    const auto r = run(false);
    EXPECT_EQ(r.work_dir, dir());
    EXPECT_FALSE(r.new_dir);
    EXPECT_EQ(r.pdf_count, 0);
    expect_counts(r, 0, 0, 0, 0);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(tt::snapshot(dir()), before);
    EXPECT_EQ(tessavel::run::prep_summary(r), "");
}

// The run hands on the scan its start check made: what came into the folder since is left for
// the next run, since the folder is not scanned again.
TEST_F(PrepareTest, PreparesWhatTheGivenScanListsWithoutScanningAgain) {
    add_pdf("a.pdf", tt::a4_pages(1));
    add_pdf("b.pdf", tt::a4_pages(2));
    add_image("c.jpg");
    // The order matters: the scan has to come before the two later files are added, as they must
    // be on the disk but not in the list.
    const pc::ScanResult found = pc::scan(dir());
    add_pdf("later.pdf", tt::a4_pages(1));
    add_image("later.jpg");

    // Calls prepare directly because run() uses the form that scans for itself. The expected 3
    // pages are 1 of a.pdf and 2 of b.pdf.
    const auto r = pc::prepare(dir(), found, true, [this](const std::string& text) { log_.push_back(text); });
    EXPECT_EQ(r.work_dir, work());
    EXPECT_EQ(r.pdf_count, 2);
    expect_counts(r, 3, 0, 1, 0);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(log_, (std::vector<std::string>{"准备目录：" + WORK, "转换 PDF：a.pdf", "转换 PDF：b.pdf"}));
    EXPECT_TRUE(fs::exists(work() / "b_2.jpg"));
    EXPECT_FALSE(fs::exists(work() / "later_1.jpg"));
    EXPECT_FALSE(fs::exists(work() / "later.jpg"));
}

// A folder without PDFs is its own work folder, whatever else it holds.
struct NoPdfCase {
    const char* name;
    std::vector<std::string> images;
    bool exists;
};

class NoPdfFolder : public PrepareTest, public ::testing::WithParamInterface<NoPdfCase> {};

TEST_P(NoPdfFolder, IsItsOwnWorkFolderAndNothingIsWritten) {
    fs::path folder = dir();
    if (!GetParam().exists) folder /= "missing";
    for (const std::string& image : GetParam().images) add_image(image);
    // An old work folder with pages but no PDF left is not looked at.
    fs::create_directory(work());
    tt::write_bytes(work() / "old_1.jpg", "x");
    // Covers the old work folder too, so neither removing old_1.jpg nor copying an image beside it
    // would go unseen.
    const auto before = tt::snapshot(dir());

    const auto r = pc::prepare(folder, true, [this](const std::string& text) { log_.push_back(text); });
    EXPECT_EQ(r.work_dir, folder);
    EXPECT_FALSE(r.new_dir);
    expect_counts(r, 0, 0, 0, 0);
    EXPECT_TRUE(r.failed.empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(tt::snapshot(dir()), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, NoPdfFolder,
                         ::testing::Values(NoPdfCase{"images_only", {"a.jpg", "b.png"}, true},
                                           NoPdfCase{"empty", {}, true}, NoPdfCase{"missing", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// PDFs that cannot be converted: listed with their reason after image failures, kept in the
// unknown folder under their own name, adding nothing to the counts.
struct BadPdfCase {
    const char* name;
    std::string file_name;
    std::string kind;
    // MuPDF's wording is left open so that the table holds only the part of the reason this
    // program writes.
    std::string reason;  // the whole reason, or with `then_mupdf` its plain first part
    bool then_mupdf = false;  // MuPDF's own text follows
};

class BadPdf : public PrepareTest, public ::testing::WithParamInterface<BadPdfCase> {
protected:
    // Any kind without a branch of its own ends in the last one, a PDF with an empty page list. A
    // new kind therefore needs its branch, or it tests that case instead.
    void make_bad_pdf(const BadPdfCase& c) {
        const fs::path target = dir() / u8(c.file_name);
        if (c.kind == "encrypted") {
            tt::write_encrypted_pdf(target, tt::a4_pages(2), "user", "owner");
        } else if (c.kind == "damaged") {
            tt::write_bytes(target, "%PDF-1.4\nthis is not really a PDF\n");
        } else if (c.kind == "zero_bytes") {
            tt::write_bytes(target, "");
        } else if (c.kind == "truncated_header") {
            // The first 40 bytes keep the PDF header but lose the cross-reference table and
            // trailer, which stand at the end of the file.
            tt::write_bytes(target, tt::make_pdf_bytes(tt::a4_pages(2)).substr(0, 40));
        } else {
            tt::write_pdf(target, {});
        }
        // Gives the kept copy an old time to carry over; the test compares the copy's time with
        // it.
        fs::last_write_time(target, LONG_AGO);
    }
};

TEST_P(BadPdf, IsListedAndKeptInTheUnknownFolder) {
    const BadPdfCase& c = GetParam();
    make_bad_pdf(c);
    add_pdf("good.pdf", tt::a4_pages(1));
    add_image("b.jpg");

    auto r = run();
    EXPECT_EQ(r.pdf_count, 2);
    expect_counts(r, 1, 0, 1, 0);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, c.file_name);
    if (c.then_mupdf) {
        // rfind with position 0 can match only at the very start, so this asks whether the reason
        // begins with the expected text. The next check makes sure something follows it.
        EXPECT_EQ(r.failed[0].reason.rfind(c.reason, 0), 0u) << r.failed[0].reason;
        EXPECT_GT(r.failed[0].reason.size(), c.reason.size()) << "MuPDF's text is missing";
    } else {
        EXPECT_EQ(r.failed[0].reason, c.reason);
    }
    const fs::path kept = work() / u8(UNKNOWN) / u8(c.file_name);
    EXPECT_EQ(tt::read_bytes(kept), tt::read_bytes(dir() / u8(c.file_name)));
    EXPECT_EQ(fs::last_write_time(kept), LONG_AGO);
    EXPECT_EQ(tt::names_in(work() / u8(UNKNOWN)), (std::vector<std::string>{c.file_name}));
    // The PDF count includes the failed document, the page count does not, and the failures are
    // added as a last part.
    EXPECT_EQ(tessavel::run::prep_summary(r), "PDF 2 个 → 图片 1 页，原始图片 1 张，失败 1 个");

    // A later run lists it again but does not copy it a second time.
    const auto kept_state = tt::snapshot(work() / u8(UNKNOWN));
    // A copy, since r is overwritten by the next run.
    const std::string first_reason = r.failed[0].reason;
    r = run();
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].reason, first_reason);
    EXPECT_EQ(tt::snapshot(work() / u8(UNKNOWN)), kept_state);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BadPdf,
    ::testing::Values(BadPdfCase{"encrypted", "c.pdf", "encrypted", "PDF 已加密，需要密码"},
                      BadPdfCase{"damaged", "坏.PDF", "damaged", "PDF 文件已损坏或不是 PDF：", true},
                      BadPdfCase{"cut_short", "short.pdf", "truncated_header", "PDF 文件已损坏或不是 PDF：", true},
                      BadPdfCase{"zero_bytes", "zero.pdf", "zero_bytes", "PDF 文件为空"},
                      BadPdfCase{"no_pages", "empty.pdf", "no_pages", "PDF 没有可用的页面"}),
    [](const auto& info) { return std::string(info.param.name); });

// A single bad document is normally only listed, but a file standing where the work folder or the
// unknown folder belongs makes the whole preparation throw. The second half needs bad.pdf, because
// the unknown folder comes into play only when there is a failed document to keep.
TEST_F(PrepareTest, FolderInTheWayFailsTheWholePreparation) {
    add_pdf("a.pdf", tt::a4_pages(1));
    tt::write_bytes(work(), "a file where the work folder should be");
    EXPECT_THROW(run(), tessavel::IoError);

    fs::remove(work());
    tt::write_bytes(dir() / "bad.pdf", "not a pdf");
    fs::create_directory(work());
    tt::write_bytes(work() / u8(UNKNOWN), "in the way");
    EXPECT_THROW(run(), tessavel::IoError);
    EXPECT_TRUE(fs::exists(work() / "a_1.jpg")) << "pages written before the failure stay";
}

#ifndef _WIN32  // a file-size limit set in a forked child
// Writes fail beyond a few kilobytes (as on a full disk): image copies and pages fail one by
// one, and no file is left half-written under a final name.
TEST_F(PrepareTest, WritesThatFailLeaveNothingUnderAFinalName) {
    add_image("big.jpg", 400, 300);
    add_image("tiny.jpg", 8, 8);
    add_pdf("a.pdf", tt::a4_pages(2));
    // The limit set below is 8192 bytes, so one image must lie above it and the other below;
    // otherwise the test would not see both a failed and a successful copy.
    ASSERT_GT(fs::file_size(dir() / "big.jpg"), 8192u);
    ASSERT_LT(fs::file_size(dir() / "tiny.jpg"), 8192u);

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit holds for a whole process and an unprivileged one cannot raise its hard limit
    // again, so it is set in a child. SIGXFSZ has to be ignored: by default it ends the process,
    // whereas ignored it lets the write fail with an error that prepare can report.
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream out;
        // An exception must not leave the child's branch, or a second copy of the test program
        // would go on running. Its text becomes the first line of the report and fails the
        // comparison of the counts.
        try {
            const auto r = pc::prepare(dir());
            out << r.rendered << ' ' << r.copied_images << '\n';
            for (const auto& f : r.failed) out << f.name << '\t' << f.reason << '\n';
        } catch (const std::exception& e) {
            out << "threw " << e.what();
        }
        const std::string text = out.str();
        // The size limit applies to files and not to pipes, so the report gets through. The child
        // then leaves by _exit, which skips the exit handlers and buffered output it inherited
        // from the test program.
        [[maybe_unused]] const auto written = ::write(pipe_fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buf[512];
    // Ends when read returns 0, which needs every write end closed: the parent's own was closed
    // just before, the child's goes with its exit. Reading comes before waitpid so that a child
    // blocked on a full pipe cannot hang both.
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::istringstream lines(report);
    std::string counts, image_failure, pdf_failure;
    std::getline(lines, counts);
    // Image failures stand before PDF failures in the list, so the second line is big.jpg's and
    // the third a.pdf's.
    std::getline(lines, image_failure);
    std::getline(lines, pdf_failure);
    // No page was rendered, and the one copied image is tiny.jpg.
    EXPECT_EQ(counts, "0 1") << report;
    EXPECT_TRUE(image_failure.starts_with("big.jpg\t复制失败：")) << report;
    EXPECT_TRUE(pdf_failure.starts_with("a.pdf\t")) << report;
    EXPECT_EQ(tt::names_in(work()), (std::vector<std::string>{"tiny.jpg", UNKNOWN})) << "partial or temporary files left";
}
#endif

}  // namespace
