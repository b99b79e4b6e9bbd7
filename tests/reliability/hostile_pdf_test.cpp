// PDFs built to hurt: huge and absurdly shaped pages, ten thousand pages, names at the
// file system's length limit. Each either converts completely or fails with its reason;
// nothing stands half-written under a final name and memory stays bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/page_renderer.h"
#include "prepare/prepare.h"
#include "prepare/mupdf/render_document.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/child_process.h"
#include "tests/reliability/work_folder_checks.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

using tt::UNKNOWN;
using tt::WORK;

namespace {

// "rendered reused failures", then one "name<TAB>reason" line per failure.
std::string _prepare_report(const fs::path& folder) {
    const pc::PrepareResult r = pc::prepare(folder);
    std::ostringstream out;
    out << r.rendered << ' ' << r.reused << ' ' << r.failed.size() << '\n';
    for (const auto& f : r.failed) out << f.name << '\t' << f.reason << '\n';
    return out.str();
}

struct PageShapeCase {
    const char* name;
    double width, height;  // points
    int raster_width, raster_height;  // 0 when the page must be refused
};

void PrintTo(const PageShapeCase& c, std::ostream* os) { *os << c.name; }

class PageShape : public ::testing::TestWithParam<PageShapeCase> {};

// The width limit keeps wide pages small; the height limit only stops rasters that no JPEG can
// hold, and stops them before their pixels are allocated.
TEST_P(PageShape, IsRenderedWithinLimitsOrRefusedBeforeAllocating) {
    const PageShapeCase& c = GetParam();
    tt::TempFolder folder;
    tt::write_pdf(folder.path() / "p.pdf", {{c.width, c.height, "shape", {}, false}});
    const tt::ChildOutcome child = tt::run_in_child([&] { return _prepare_report(folder.path()); });
    const fs::path work = folder.path() / WORK;
    if (c.raster_width > 0) {
        EXPECT_EQ(child.report, "1 0 0\n");
        const auto size = tt::jpeg_size(work / "p_1.jpg");
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->first, c.raster_width);
        EXPECT_EQ(size->second, c.raster_height);
    } else {
        EXPECT_TRUE(child.report.starts_with("0 0 1\np.pdf\t页面过大：")) << child.report;
        EXPECT_LT(child.peak_rss_kb, 120 * 1024) << "the raster was allocated before the refusal";
        EXPECT_FALSE(fs::exists(work / "p_1.jpg"));
        EXPECT_TRUE(fs::exists(work / UNKNOWN / "p.pdf"));
    }
    tt::expect_no_temporary_files(work);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageShape,
    ::testing::Values(PageShapeCase{"square_20000_points", 20000, 20000, 1700, 1700},
                      PageShapeCase{"strip_just_under_the_jpeg_limit", 100, 23500, 278, 65278},
                      PageShapeCase{"strip_just_over_the_jpeg_limit", 100, 23600, 0, 0},
                      PageShapeCase{"strip_100_by_200000_points", 100, 200000, 0, 0},
                      PageShapeCase{"a_point_wide", 1, 800, 3, 2222}),
    [](const auto& info) { return std::string(info.param.name); });

// Tiny pages keep ten thousand of them quick; what is measured is what grows with the count.
TEST(ManyPages, TenThousandPagesAreRenderedOneByOneInFlatMemory) {
    const auto peak_for = [](int pages, tt::TempFolder& folder) {
        std::vector<tt::TestPage> list(static_cast<std::size_t>(pages), tt::TestPage{40, 30, "p", {}, false});
        tt::write_pdf(folder.path() / "many.pdf", list);
        return tt::run_in_child([&] { return _prepare_report(folder.path()); });
    };
    tt::TempFolder few_folder, many_folder;
    const tt::ChildOutcome few = peak_for(200, few_folder);
    const tt::ChildOutcome many = peak_for(10000, many_folder);
    ASSERT_EQ(few.report, "200 0 0\n");
    ASSERT_EQ(many.report, "10000 0 0\n");
    const fs::path work = many_folder.path() / WORK;
    EXPECT_TRUE(tt::is_complete_jpeg(work / "many_1.jpg"));
    EXPECT_TRUE(tt::is_complete_jpeg(work / "many_10000.jpg"));
    EXPECT_EQ(tt::names_in(work).size(), 10000u);
    ::testing::Test::RecordProperty("peak_kb_200_pages", std::to_string(few.peak_rss_kb));
    ::testing::Test::RecordProperty("peak_kb_10000_pages", std::to_string(many.peak_rss_kb));
    // The document's own objects (some 30,000 of them) may grow; rasters may not pile up.
    EXPECT_LT(many.peak_rss_kb - few.peak_rss_kb, 40 * 1024)
        << "peak " << few.peak_rss_kb << " kB for 200 pages, " << many.peak_rss_kb << " kB for 10,000";
}

struct LongNameCase {
    const char* name;
    std::string pdf_name;
    int pages;
    int pages_written;  // the page names past it exceed 255 bytes
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class LongName : public ::testing::TestWithParam<LongNameCase> {};

// Page names add "_<n>" to the stem, so a name near the limit fails at the first page whose
// name is too long: that PDF fails with the system's reason and is kept, the pages before it
// stay complete, and no temporary file is left.
TEST_P(LongName, PagesPastTheNameLimitFailThePdfWithItsReason) {
    const LongNameCase& c = GetParam();
    tt::TempFolder folder;
    const fs::path pdf = folder.path() / path_from_utf8(c.pdf_name);
    tt::write_pdf(pdf, tt::a4_pages(c.pages));
    const std::string report = _prepare_report(folder.path());
    const fs::path work = folder.path() / WORK;
    const bool all = c.pages_written == c.pages;
    EXPECT_EQ(report.substr(0, report.find('\n')), all ? std::to_string(c.pages) + " 0 0" : "0 0 1");
    if (!all) {
        EXPECT_NE(report.find(c.pdf_name + "\t"), std::string::npos) << report;
        EXPECT_GT(report.size(), report.find('\t') + 2) << "no reason given";
        EXPECT_EQ(tt::read_bytes(work / UNKNOWN / path_from_utf8(c.pdf_name)), tt::read_bytes(pdf));
    }
    for (int n = 1; n <= c.pages_written; ++n) {
        const std::string page = c.pdf_name.substr(0, c.pdf_name.size() - 4) + "_" + std::to_string(n) + ".jpg";
        EXPECT_TRUE(tt::is_complete_jpeg(work / path_from_utf8(page))) << n;
    }
    tt::expect_no_temporary_files(work);
}

// 250 ASCII characters leave room for page numbers up to 999; 253 bytes (79 CJK characters
// and ASCII) only up to 9; a stem of 250 bytes none at all.
INSTANTIATE_TEST_SUITE_P(
    Names, LongName,
    ::testing::Values(LongNameCase{"ascii_250_characters", std::string(246, 'a') + ".pdf", 3, 3},
                      LongNameCase{"cjk_253_bytes_page_10_too_long",
                                   [] {
                                       std::string s;
                                       for (int i = 0; i < 79; ++i) s += "票";
                                       return s + std::string(12, 'x') + ".pdf";
                                   }(),
                                   11, 9},
                      LongNameCase{"stem_250_bytes_no_page_fits", std::string(250, 'b') + ".pdf", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A page whose content draws form X that draws form X+1 eight times, `depth` deep: a file of
// a few kilobytes that takes MuPDF 8^depth fills (depth 5: half a minute, depth 6: four).
std::string _nested_forms_pdf(int depth) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /X 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length 5 >>\nstream\n/X Do\nendstream",
    };
    for (int level = 0; level <= depth; ++level) {
        std::string body;
        std::string resources;
        if (level < depth) {
            for (int i = 0; i < 8; ++i) body += "q 0.9 0 0 0.9 1 1 cm /X Do Q ";
            resources = "/Resources << /XObject << /X " + std::to_string(6 + level) + " 0 R >> >> ";
        } else {
            body = "0 0 1 rg 0 0 500 500 re f";
        }
        objects.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] " + resources +
                          "/Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream");
    }
    return tt::pdf_file_bytes(objects);
}

// One page of nested forms `depth` deep, opened.
class NestedForms : public ::testing::Test {
protected:
    void open(int depth) {
        tt::write_bytes(pdf_, _nested_forms_pdf(depth));
        doc_ = pc::open_pdf(ctx_.get(), pdf_);
    }
    pc::RenderCounts render(std::chrono::milliseconds limit) {
        return pc::render_document(ctx_.get(), doc_.get(), "nested.pdf", folder_.path(), limit);
    }
    fs::path page_file() const { return folder_.path() / "nested_1.jpg"; }

    tt::TempFolder folder_;
    fs::path pdf_ = folder_.path() / "nested.pdf";
    pc::ContextPtr ctx_ = pc::create_context();
    pc::DocumentPtr doc_;
};

TEST_F(NestedForms, APageOverItsTimeLimitFailsSoonWithItsReasonAndIsNotSaved) {
    open(5);
    const auto start = std::chrono::steady_clock::now();
    try {
        render(std::chrono::milliseconds(300));
        ADD_FAILURE() << "the page was rendered to the end";
    } catch (const tessavel::DocumentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("页面渲染超时（第 1 页", 0), 0u) << e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5) << "MuPDF did not stop at the limit";
    EXPECT_FALSE(fs::exists(page_file()));
    tt::expect_no_temporary_files(folder_.path());
}

TEST_F(NestedForms, AShallowNestingIsRenderedWithinTheLimit) {
    open(2);
    EXPECT_EQ(render(pc::PAGE_TIME_LIMIT).rendered, 1);
    EXPECT_TRUE(tt::is_complete_jpeg(page_file()));
}

}  // namespace
