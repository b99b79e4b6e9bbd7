// TIFF files of several pages through the real preparation: each page rendered to a JPG of its
// own, as a PDF's pages are; files of one page left images of the folder; hostile pages refused
// from their directories before they decode. And the one walk over a TIFF's directories.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/fixed_names.h"
#include "common/tiff_pages.h"
#include "common/utf8_path.h"
#include "prepare/mupdf/document_context.h"
#include "prepare/mupdf/mupdf_call.h"
#include "prepare/mupdf/render_document.h"
#include "prepare/prepare.h"
#include "prepare/tiff/tiff_document.h"
#include "run/status_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/test_tiffs.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

const std::string WORK = std::string(tessavel::WORK_DIR);
const std::string UNKNOWN = std::string(tessavel::UNKNOWN_DIR);

using Sizes = std::vector<std::pair<long long, long long>>;

Sizes _sizes(const std::vector<tessavel::TiffPage>& pages) {
    Sizes sizes;
    for (const auto& page : pages) sizes.emplace_back(page.width, page.height);
    return sizes;
}

// At 100 dpi: each renders at 200 dpi, within the raster's width.
const std::vector<tt::TiffTestPage> THREE = {{600, 400}, {700, 500}, {800, 600}};
const Sizes THREE_SIZES = {{600, 400}, {700, 500}, {800, 600}};

struct WalkCase {
    const char* name;
    std::string bytes;
    Sizes pages;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class TiffWalk : public ::testing::TestWithParam<WalkCase> {};

// The same pages from the bytes in memory and from the file, a directory at a time.
TEST_P(TiffWalk, ListsEachPageOnceWithItsStatedSize) {
    const std::string& bytes = GetParam().bytes;
    EXPECT_EQ(_sizes(tessavel::tiff_pages(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))),
              GetParam().pages);
    tt::TempFolder folder;
    tt::write_bytes(folder.path() / "a.tif", bytes);
    EXPECT_EQ(_sizes(tessavel::tiff_pages(folder.path() / "a.tif")), GetParam().pages);
}

// A directory of a page with pixels: its count, 12 entries and the link.
constexpr std::size_t DIRECTORY = 2 + 12 * 12 + 4;
// The header, the first page's pixels, its resolution and its directory.
constexpr std::size_t FIRST_PAGE_END = 8 + 600 * 400 + 8 + DIRECTORY;

INSTANTIATE_TEST_SUITE_P(
    Files, TiffWalk,
    ::testing::Values(
        WalkCase{"three_pages", tt::tiff_bytes(THREE), THREE_SIZES},
        WalkCase{"last_page_links_back_to_the_first", tt::tiff_bytes(THREE, 1), THREE_SIZES},
        WalkCase{"last_page_links_to_itself", tt::tiff_bytes(THREE, 3), THREE_SIZES},
        // Cut after its count, its first entry and half of its second: a width, no height, no link.
        WalkCase{"last_directory_cut_short",
                 tt::tiff_bytes(THREE).substr(0, tt::tiff_bytes(THREE).size() - DIRECTORY + 2 + 12 + 6),
                 {{600, 400}, {700, 500}, {800, -1}}},
        WalkCase{"link_beyond_the_file", tt::tiff_bytes(THREE).substr(0, FIRST_PAGE_END), {{600, 400}}},
        // A directory that lists no entry at all: a page of no stated size, and nothing read into
        // a buffer of no bytes.
        WalkCase{"directory_of_no_entries", std::string("II*\0\x08\0\0\0\0\0\0\0\0\0", 14), {{-1, -1}}},
        WalkCase{"no_tiff", "GIF89a and more bytes than a header", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class PagedTiff : public ::testing::Test {
protected:
    fs::path dir() const { return folder_.path(); }
    fs::path work() const { return dir() / path_from_utf8(WORK); }
    void put(const std::string& name, const std::string& bytes) { tt::write_bytes(dir() / path_from_utf8(name), bytes); }

private:
    tt::TempFolder folder_;
};

// Every page is rendered at 200 dpi (each of a size of its own here, so each shows which page
// it is); a TIFF of one page is copied as the folder's other images are.
TEST_F(PagedTiff, EveryPageIsRenderedToAJpgOfItsOwnAndReusedNextTime) {
    put("扫描.tif", tt::tiff_bytes(THREE));
    put("single.tif", tt::tiff_bytes({{700, 500}}));
    put("b.jpg", tt::make_jpeg_bytes(64, 48));

    const pc::PrepareResult r = pc::prepare(dir());
    EXPECT_TRUE(r.failed.empty()) << r.failed[0].reason;
    EXPECT_EQ(r.tiff_count, 1);
    EXPECT_EQ(r.rendered, 3);
    EXPECT_EQ(r.copied_images, 2);
    EXPECT_EQ(tt::names_in(work()),
              (std::vector<std::string>{"b.jpg", "single.tif", "扫描_1.jpg", "扫描_2.jpg", "扫描_3.jpg"}));
    for (int n = 1; n <= 3; ++n) {
        const int width = 500 + 100 * n, height = 300 + 100 * n;  // pixels at 100 dpi
        EXPECT_EQ(tt::jpeg_size(work() / path_from_utf8("扫描_" + std::to_string(n) + ".jpg")),
                  (std::pair{width * 2, height * 2}))
            << n;
    }
    EXPECT_EQ(tessavel::run::prep_summary(r), "多页 TIFF 1 个 → 图片 3 页，原始图片 2 张");

    const auto first = tt::snapshot(work());
    const pc::PrepareResult again = pc::prepare(dir());
    EXPECT_EQ(again.rendered, 0);
    EXPECT_EQ(again.reused, 3);
    EXPECT_EQ(tt::snapshot(work()), first);
}

TEST_F(PagedTiff, IsAnImageOfTheFolderWhenNothingIsConverted) {
    put("扫描.tif", tt::tiff_bytes(THREE));
    const pc::PrepareResult r = pc::prepare(dir(), false);
    EXPECT_EQ(r.work_dir, dir());
    EXPECT_EQ(r.tiff_count, 0);
    EXPECT_FALSE(fs::exists(work()));
}

TEST_F(PagedTiff, SharesNoPageNameWithAPdfOfItsStem) {
    put("a.tif", tt::tiff_bytes(THREE));
    tt::write_pdf(dir() / "a.pdf", tt::a4_pages(1));
    const pc::PrepareResult r = pc::prepare(dir());
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(tt::names_in(work()),
              (std::vector<std::string>{"a_pdf_1.jpg", "a_tiff_1.jpg", "a_tiff_2.jpg", "a_tiff_3.jpg"}));
}

// A page that may not be decoded fails its TIFF with the page named, after the pages before it
// were written; the file is kept in the unknown folder.
struct BadTiffCase {
    const char* name;
    std::vector<tt::TiffTestPage> pages;
    std::string reason;  ///< the whole reason, or its plain first part when MuPDF's own text follows
};

void PrintTo(const BadTiffCase& c, std::ostream* os) { *os << c.name; }

class BadTiffPage : public ::testing::TestWithParam<BadTiffCase> {};

TEST_P(BadTiffPage, FailsItsFileWithThePageNamedAndKeepsTheEarlierPages) {
    tt::TempFolder folder;
    tt::write_bytes(folder.path() / "bad.tif", tt::tiff_bytes(GetParam().pages));
    const pc::PrepareResult r = pc::prepare(folder.path());
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, "bad.tif");
    EXPECT_EQ(r.failed[0].reason.rfind(GetParam().reason, 0), 0u) << r.failed[0].reason;
    const fs::path work = folder.path() / path_from_utf8(WORK);
    EXPECT_EQ(tt::names_in(work), (std::vector<std::string>{"bad_1.jpg", UNKNOWN}));
    EXPECT_EQ(tt::read_bytes(work / path_from_utf8(UNKNOWN) / "bad.tif"), tt::read_bytes(folder.path() / "bad.tif"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BadTiffPage,
    ::testing::Values(BadTiffCase{"page_beyond_the_pixel_limit", {{600, 400}, {20000, 20000, 100, false}},
                                  "TIFF 第 2 页过大：20000×20000 像素，上限 100 百万像素"},
                      BadTiffCase{"page_of_no_size", {{600, 400}, {0, 0, 100, false}}, "TIFF 第 2 页已损坏（读不出图片尺寸）"},
                      BadTiffCase{"page_without_its_pixels", {{600, 400}, {600, 400, 100, false}}, "TIFF 第 2 页已损坏："}),
    [](const auto& info) { return std::string(info.param.name); });

// Scans as scanners and fax software write them (tests/ocr/scans): every compression decodes
// as a page of a TIFF document and renders.
class ScanCompression : public ::testing::TestWithParam<const char*> {};

TEST_P(ScanCompression, DecodesAsADocumentsPage) {
    tt::TempFolder folder;
    pc::DocumentContext ctx(pc::create_context());
    const pc::DocumentPtr doc =
        pc::open_tiff_document(ctx, path_from_utf8(std::string(TESSAVEL_SOURCE_DIR) + "/tests/ocr/scans/" + GetParam()));
    EXPECT_EQ(pc::render_document(ctx.get(), doc.get(), "scan", folder.path()).rendered, 1);
    EXPECT_TRUE(tt::jpeg_size(folder.path() / "scan_1.jpg").has_value());
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanCompression,
                         ::testing::Values("grey_none.tif", "colour_lzw.tif", "colour_deflate.tif", "colour_jpeg.tif",
                                           "fax_packbits.tif", "fax_g3.tif", "fax_g3_2d.tif", "fax_g4.tif"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
