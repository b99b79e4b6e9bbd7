// OFD files through the real preparation: archives built here, valid and hostile, and the
// repository's OFD sample against its PDF twin.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <span>
#include <string>

#include "common/error.h"
#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/ofd/ofd_content.h"
#include "prepare/ofd/ofd_package.h"
#include "prepare/prepare.h"
#include "run/status_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ofds.h"
#include "tests/support/test_pdfs.h"
#include "textlayer/jpeg_segment.h"

namespace fs = std::filesystem;
using namespace tessavel;
using namespace tessavel::prepare;
using tessavel::testing::read_bytes;
using tessavel::testing::snapshot;
using tessavel::testing::TempFolder;
using tessavel::testing::write_bytes;

namespace {

using Parts = tessavel::testing::OfdParts;
using tessavel::testing::ofd_page_xml;
using tessavel::testing::ofd_text_object;
using tessavel::testing::replaced;
using tessavel::testing::valid_ofd_parts;
using tessavel::testing::with_part;
using tessavel::testing::without_part;
using tessavel::testing::write_ofd;

// The bytes stay in a named local because the span merely points to them and must not outlive
// them. The cast is needed since the reader takes unsigned bytes.
std::optional<textlayer::TextLayer> layer_of(const fs::path& jpeg) {
    const std::string bytes = read_bytes(jpeg);
    return textlayer::read_text_layer(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

// Ends each box's text with a line break, so a comparison of two results also covers how the text
// is split into boxes and the order of the boxes.
std::string layer_text(const textlayer::TextLayer& layer) {
    std::string text;
    for (const auto& box : layer.boxes) text += box.text + "\n";
    return text;
}

}  // namespace

struct PathCase {
    std::string name;
    // A folder in the archive, without a slash at its end; "" is the archive's root.
    std::string base;
    std::string ref;
    std::string resolved;  ///< "" when the reference must be refused
};

class ResolvePart : public ::testing::TestWithParam<PathCase> {};

// A refusal is an exception, never an empty or shortened path, so a caller can't go on with a
// wrong part by accident.
TEST_P(ResolvePart, StaysInsideTheArchive) {
    const PathCase& c = GetParam();
    if (c.resolved.empty()) {
        EXPECT_THROW(resolve_part(c.base, c.ref), DocumentError);
    } else {
        EXPECT_EQ(resolve_part(c.base, c.ref), c.resolved);
    }
}

// In dots_inside, .. drops Pages from Doc_0/Pages and each . is skipped, which leaves
// Doc_0/Res/f.ttf. In from_root the leading slash sets the base aside; joined to it, the result
// would be Doc_0/Res/Doc_0/Res/a.png. Doc_0 is one level deep, so a second .. leaves the archive,
// and a single .. ends at the root itself, which names no part.
INSTANTIATE_TEST_SUITE_P(
    Refs, ResolvePart,
    ::testing::Values(PathCase{"relative", "Doc_0", "Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
                      PathCase{"from_root", "Doc_0/Res", "/Doc_0/Res/a.png", "Doc_0/Res/a.png"},
                      PathCase{"dots_inside", "Doc_0/Pages", "./../Res/./f.ttf", "Doc_0/Res/f.ttf"},
                      PathCase{"backslashes", "Doc_0", "Pages\\Page_1\\Content.xml", "Doc_0/Pages/Page_1/Content.xml"},
                      PathCase{"up_out_of_root", "Doc_0", "../../etc/passwd", ""},
                      PathCase{"root_then_up", "", "/../x.xml", ""},
                      PathCase{"drive_letter", "Doc_0", "C:/Windows/win.ini", ""},
                      PathCase{"url", "Doc_0", "file:///etc/passwd", ""},
                      PathCase{"nothing_left", "Doc_0", "..", ""}),
    [](const auto& info) { return info.param.name; });

// In DeltaX, "g 2 5" stands for the delta 5 given twice, so "2 g 2 5" means 2, 5, 5. From X = 1
// the characters A to D stand at 1, 3, 8 and 13. E has no delta left, and neither has G in the
// second TextCode, so their x is NaN.
TEST(OfdContent, CharactersArePlacedByTheirDeltasAndRepeatGroups) {
    TempFolder folder;
    const fs::path file = folder.path() / "a.ofd";
    const std::string text = "<ofd:TextObject ID=\"20\" Boundary=\"10 20 100 10\" Font=\"2\" Size=\"4\">"
                             "<ofd:TextCode X=\"1\" Y=\"3\" DeltaX=\"2 g 2 5\">ABCDE</ofd:TextCode>"
                             "<ofd:TextCode X=\"50\" Y=\"8\">FG</ofd:TextCode></ofd:TextObject>"
                             "<ofd:PathObject ID=\"21\" Boundary=\"0 0 10 10\" Visible=\"false\">"
                             "<ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>";
    write_ofd(file, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml", ofd_page_xml(text)));
    OfdBook book(file);
    ASSERT_EQ(book.page_count(), 1);
    const OfdPage page = book.page(0);
    EXPECT_EQ(page.width, 210);
    EXPECT_EQ(page.height, 140);
    ASSERT_EQ(page.objects.size(), 1u) << "an invisible object is not drawn";
    const auto& t = std::get<OfdText>(page.objects[0]);
    // The first two numbers of Boundary become the shift of the object's placement. The characters
    // keep their positions within the object, which is why A is expected at 1 and not at 11.
    EXPECT_EQ(t.place.e, 10);
    EXPECT_EQ(t.place.f, 20);
    std::vector<double> xs;
    for (const OfdChar& c : t.chars) xs.push_back(c.x);
    ASSERT_EQ(xs.size(), 7u);
    EXPECT_EQ(xs[0], 1);
    EXPECT_EQ(xs[1], 3);
    EXPECT_EQ(xs[2], 8);
    EXPECT_EQ(xs[3], 13);
    // NaN compares unequal even to itself, so this can't be an equality check.
    EXPECT_TRUE(std::isnan(xs[4])) << "past the deltas the glyph's own advance places it";
    EXPECT_EQ(xs[5], 50);
    EXPECT_TRUE(std::isnan(xs[6]));
    // G has no x of its own but still takes the Y of its TextCode.
    EXPECT_EQ(t.chars[6].y, 8);
}

struct ArcCase {
    std::string name;
    std::string data;
    double far_x, far_y;  ///< the point of the curves farthest from the chord, about
    // Cubic curves the arc is split into, not counting the move before them: a half circle in
    // quarters gives 2.
    std::size_t pieces;
};

class OfdArc : public ::testing::TestWithParam<ArcCase> {};

// A half circle of radius 5 from (0, 0) to (10, 0): the sweep flag turns it clockwise as the
// page shows it (y downwards), over the top.
TEST_P(OfdArc, BecomesQuarterCurvesThroughTheArc) {
    TempFolder folder;
    const fs::path file = folder.path() / "a.ofd";
    write_ofd(file, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml",
                         ofd_page_xml("<ofd:PathObject ID=\"21\" Boundary=\"0 0 20 20\"><ofd:AbbreviatedData>" +
                                  GetParam().data + "</ofd:AbbreviatedData></ofd:PathObject>")));
    OfdBook book(file);
    const OfdPage page = book.page(0);
    ASSERT_EQ(page.objects.size(), 1u);
    const auto& segments = std::get<OfdPath>(page.objects[0]).segments;
    // The move to (0, 0) is segment 0, hence the added 1.
    ASSERT_EQ(segments.size(), 1 + GetParam().pieces);
    const OfdSegment& last = segments.back();
    EXPECT_EQ(last.op, OfdSegment::cubic);
    // p[4] and p[5] hold a cubic's end point, after its two control points. The last curve must
    // end where the arc's data says, or whatever follows in a path would start with a gap.
    EXPECT_DOUBLE_EQ(last.p[4], 10);
    EXPECT_NEAR(last.p[5], 0, 1e-9);
    // With two quarters, the first one ends halfway along the arc, the point farthest from the
    // chord: (5, -5) above it and (5, 5) below it, as y grows downwards.
    const OfdSegment& first = segments[1];
    EXPECT_NEAR(first.p[4], GetParam().far_x, 1e-9);
    EXPECT_NEAR(first.p[5], GetParam().far_y, 1e-9);
}

// The ends are 10 apart, so no circle with a radius below 5 reaches both. A radius of 1 is
// therefore scaled up to 5 and must give the same curves as the first case.
INSTANTIATE_TEST_SUITE_P(Paths, OfdArc,
                         ::testing::Values(ArcCase{"sweep_passes_above", "M 0 0 A 5 5 0 0 1 10 0", 5, -5, 2},
                                           ArcCase{"no_sweep_passes_below", "M 0 0 A 5 5 0 0 0 10 0", 5, 5, 2},
                                           ArcCase{"radius_too_small_is_scaled", "M 0 0 A 1 1 0 0 1 10 0", 5, -5, 2}),
                         [](const auto& info) { return info.param.name; });

// The first page mixes drawn text, text that is neither filled nor stroked, and a line path; the
// drawn text alone may reach the layer. The second page sets its own size. The folder is then
// prepared again without a change to show that finished pages are taken over.
TEST(OfdPrepare, PagesAreRenderedWithTheirTextLayerAndReusedOnTheNextRun) {
    TempFolder folder;
    const std::string objects = ofd_text_object("INVOICE 12345678", 10, 10) +
                                ofd_text_object("HIDDEN", 10, 40, " Fill=\"false\"") +
                                "<ofd:PathObject ID=\"30\" Boundary=\"5 5 200 130\" LineWidth=\"0.5\">"
                                "<ofd:AbbreviatedData>M 0 0 L 200 0 L 200 130 L 0 130 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject>";
    Parts parts = with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml", ofd_page_xml(objects));
    // Hangs a second page into the document's page list by putting it before the closing tag; the
    // part it refers to is added next.
    parts["Doc_0/Document.xml"] = replaced(parts["Doc_0/Document.xml"], "</ofd:Pages>",
                                           "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages>");
    parts["Doc_0/Pages/Page_1/Content.xml"] =
        ofd_page_xml(ofd_text_object("SECOND PAGE", 10, 10), "<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>");
    // The upper-case extension and the Chinese stem are part of the test: the file must still be
    // taken for an OFD, and its images must carry the stem.
    write_ofd(folder.path() / path_from_utf8("票据.OFD"), parts);

    const PrepareResult first = prepare::prepare(folder.path());
    EXPECT_TRUE(first.failed.empty()) << first.failed[0].reason;
    // Files are counted here, while rendered below counts pages, so one OFD gives 1 and 2.
    EXPECT_EQ(first.ofd_count, 1);
    EXPECT_EQ(first.pdf_count, 0);
    EXPECT_EQ(first.rendered, 2);
    EXPECT_EQ(tessavel::run::prep_summary(first), "OFD 1 个 → 图片 2 页");

    const fs::path page1 = first.work_dir / path_from_utf8("票据_1.jpg");
    EXPECT_EQ(tessavel::testing::jpeg_size(page1), std::make_pair(1654, 1102)) << "210 × 140 mm at 200 dpi";
    // The page's own area of 100 × 50 mm wins over the document's. At 200 dpi, 100 / 25.4 × 200 =
    // 787.4 gives 787 pixels and 50 mm gives 393.7, so 394: sizes are rounded to the nearest
    // pixel.
    EXPECT_EQ(tessavel::testing::jpeg_size(first.work_dir / path_from_utf8("票据_2.jpg")), std::make_pair(787, 394));
    const auto layer = layer_of(page1);
    ASSERT_TRUE(layer.has_value());
    EXPECT_EQ(layer_text(*layer), "INVOICE 12345678\n");
    EXPECT_EQ(layer->report.invisible_chars, 6u) << "text drawn with neither fill nor stroke is left out";

    // Both pages count as reused and none as rendered, so the two counters don't overlap.
    const PrepareResult second = prepare::prepare(folder.path());
    EXPECT_EQ(second.rendered, 0);
    EXPECT_EQ(second.reused, 2);
}

// Parts that declare GB18030, or its subsets GBK and GB2312, are read in that encoding: the
// page's Chinese text, and the font name of its resources, come out as written.
struct DeclaredEncodingCase {
    const char* name;
    // The whole XML declaration that takes the place of the UTF-8 one. It changes how the part's
    // bytes must be read, so the bytes have to be changed with it.
    std::string declaration;
};

void PrintTo(const DeclaredEncodingCase& c, std::ostream* os) { *os << c.name; }

class OfdDeclaredEncoding : public ::testing::TestWithParam<DeclaredEncodingCase> {};

TEST_P(OfdDeclaredEncoding, PartsAreReadInTheirDeclaredEncoding) {
    const std::string utf8_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Swaps the declaration and the five Chinese characters together: each becomes two bytes in
    // GBK, ten in all. The digits after them are ASCII and have the same bytes in both encodings,
    // so they stay as they are.
    const auto in_gb = [&](std::string text) {
        text = replaced(text, utf8_declaration, GetParam().declaration);
        text = replaced(text, "发票号码：", "\xB7\xA2\xC6\xB1\xBA\xC5\xC2\xEB\xA3\xBA");
        return text;
    };
    TempFolder folder;
    Parts parts = valid_ofd_parts("发票号码：12345678");
    // Just this part and PublicRes.xml change their encoding. The others keep their UTF-8
    // declaration, so the encoding has to be settled part by part and not once for the package.
    parts["Doc_0/Pages/Page_0/Content.xml"] = in_gb(parts["Doc_0/Pages/Page_0/Content.xml"]);
    parts["Doc_0/PublicRes.xml"] =
        replaced(replaced(parts["Doc_0/PublicRes.xml"], utf8_declaration, GetParam().declaration), "宋体", "\xCB\xCE\xCC\xE5");
    write_ofd(folder.path() / "a.ofd", parts);
    const PrepareResult r = prepare::prepare(folder.path());
    ASSERT_TRUE(r.failed.empty()) << r.failed[0].reason;
    const auto layer = layer_of(r.work_dir / "a_1.jpg");
    ASSERT_TRUE(layer.has_value());
    // The expected text is UTF-8 again, as the layer holds it whatever encoding the part came in.
    EXPECT_EQ(layer_text(*layer), "发票号码：12345678\n");
}

// The three declarations also vary in form: single quotes, a lower-case name, and a further
// attribute after the encoding.
INSTANTIATE_TEST_SUITE_P(
    Declarations, OfdDeclaredEncoding,
    ::testing::Values(DeclaredEncodingCase{"gb18030", "<?xml version=\"1.0\" encoding=\"GB18030\"?>"},
                      DeclaredEncodingCase{"gbk_in_single_quotes", "<?xml version='1.0' encoding='GBK'?>"},
                      DeclaredEncodingCase{"gb2312_in_lower_case", "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\"?>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A font that can't be loaded must not cost the page. The resource's self-closing Font element is
// opened up to name a font file, and that file holds plain words instead of a font.
TEST(OfdPrepare, DamagedEmbeddedFontFallsBackToTheSystemsChineseFont) {
    TempFolder folder;
    Parts parts = valid_ofd_parts("发票号码：12345678");
    parts["Doc_0/PublicRes.xml"] = replaced(parts["Doc_0/PublicRes.xml"], "FontName=\"宋体\"/>",
                                            "FontName=\"宋体\"><ofd:FontFile>font_2.ttf</ofd:FontFile></ofd:Font>");
    parts["Doc_0/Res/font_2.ttf"] = "not a font at all";
    write_ofd(folder.path() / "a.ofd", parts);
    const PrepareResult r = prepare::prepare(folder.path());
    ASSERT_TRUE(r.failed.empty()) << r.failed[0].reason;
    const auto layer = layer_of(r.work_dir / "a_1.jpg");
    ASSERT_TRUE(layer.has_value());
    // The right text doesn't prove that its glyphs were drawn, so the count of characters without
    // ink is checked as well.
    EXPECT_EQ(layer_text(*layer), "发票号码：12345678\n");
    EXPECT_EQ(layer->report.uninked_chars, 0u) << "every character was drawn";
}

struct HostileCase {
    std::string name;
    // Writes the bad file at the given path. It is a function because some cases must damage the
    // archive's bytes after it has been written.
    std::function<void(const fs::path&)> write;
    std::string reason_part;  ///< the reason contains this
};

class HostileOfd : public ::testing::TestWithParam<HostileCase> {};

// Each file gets a reason and a copy in 未识别, the good file beside it still converts, and
// nothing outside the work folder changes.
TEST_P(HostileOfd, GetsAReasonAndTheRunGoesOn) {
    TempFolder folder;
    const fs::path bad = folder.path() / "bad.ofd";
    GetParam().write(bad);
    write_ofd(folder.path() / "good.ofd", valid_ofd_parts());
    // Both snapshots are taken once the two input files are there and before the run. The first
    // leaves out the work folder, where the run writes its results; the second covers the folder's
    // surroundings and leaves out the folder itself, so a part that escaped upwards would show.
    const auto before = snapshot(folder.path(), std::string(WORK_DIR));
    const auto outside = snapshot(folder.path().parent_path(), file_name_utf8(folder.path()));

    const PrepareResult r = prepare::prepare(folder.path());
    // Exactly one failure means that the good file isn't reported too; its single page is what
    // rendered counts below.
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, "bad.ofd");
    EXPECT_NE(r.failed[0].reason.find(GetParam().reason_part), std::string::npos) << r.failed[0].reason;
    EXPECT_EQ(r.rendered, 1) << "the good file is converted";
    EXPECT_TRUE(fs::exists(r.work_dir / path_from_utf8(UNKNOWN_DIR) / "bad.ofd"));
    // No page image may stay behind for a failed file, as it would look like a finished page.
    EXPECT_FALSE(fs::exists(r.work_dir / "bad_1.jpg"));
    EXPECT_EQ(snapshot(folder.path(), std::string(WORK_DIR)), before);
    EXPECT_EQ(snapshot(folder.path().parent_path(), file_name_utf8(folder.path())), outside);
}

// Each level repeats the one before ten times: lol2 has 30 characters, lol3 300 and lol9 3,000.
// That is little text, so the case rests on the DTD being refused as such, not on a size limit
// being reached.
const std::string BOMB_DOCTYPE =
    "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
    "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]>";

// Most of these files are valid but for one thing, so the reason can be tied to it. reason_part
// tells the refusals apart; a case that failed for some other cause would not contain it.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileOfd,
    ::testing::Values(
        HostileCase{"not_a_zip", [](const fs::path& p) { write_bytes(p, "PK\x03\x04 but nothing else"); }, "zip"},
        HostileCase{"cut_in_half",
                    [](const fs::path& p) {
                        write_ofd(p, valid_ofd_parts());
                        const std::string bytes = read_bytes(p);
                        // A zip keeps its directory of entries at the end, so the first half has
                        // lost it even though the entries at the start are whole.
                        write_bytes(p, bytes.substr(0, bytes.size() / 2));
                    },
                    "zip"},
        HostileCase{"data_damaged",
                    [](const fs::path& p) {
                        write_ofd(p, valid_ofd_parts(), true);
                        std::string bytes = read_bytes(p);
                        // Turns INVOICE into XNVOICE in the raw archive. The search works only
                        // while the part lies there uncompressed, which is what the extra argument
                        // above is for. The XML stays well-formed, so it is the stored checksum
                        // that no longer fits.
                        bytes[bytes.find("INVOICE")] = 'X';
                        write_bytes(p, bytes);
                    },
                    "已损坏"},
        HostileCase{"no_entry", [](const fs::path& p) { write_ofd(p, without_part(valid_ofd_parts(), "OFD.xml")); }, "OFD.xml"},
        HostileCase{"missing_page",
                    [](const fs::path& p) { write_ofd(p, without_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml")); },
                    "缺少部件"},
        HostileCase{"root_outside",
                    [](const fs::path& p) {
                        Parts parts = valid_ofd_parts();
                        // Points the package's entry at a path above its root, so the refusal must
                        // come before any document is read.
                        parts["OFD.xml"] = replaced(parts["OFD.xml"], "Doc_0/Document.xml", "../../../etc/passwd");
                        write_ofd(p, parts);
                    },
                    "包外"},
        HostileCase{"page_outside",
                    [](const fs::path& p) {
                        Parts parts = valid_ofd_parts();
                        // From Doc_0 the first .. reaches the package root and the second leaves
                        // it. The target name is that of a file that really lies beside the bad
                        // one on disk, so following the path would find something.
                        parts["Doc_0/Document.xml"] =
                            replaced(parts["Doc_0/Document.xml"], "Pages/Page_0/Content.xml", "../../good.ofd");
                        write_ofd(p, parts);
                    },
                    "包外"},
        HostileCase{"entity_bomb",
                    [](const fs::path& p) {
                        Parts parts = valid_ofd_parts(std::string("&lol9;"));
                        auto& page = parts["Doc_0/Pages/Page_0/Content.xml"];
                        // The first ?> ends the XML declaration, and a DOCTYPE may stand right
                        // after it. The page's text refers to lol9, which would set off the
                        // expansion.
                        page = replaced(page, "?>", "?>" + BOMB_DOCTYPE);
                        write_ofd(p, parts);
                    },
                    "DTD"},
        HostileCase{"huge_part",
                    [](const fs::path& p) {
                        // The page is valid and just followed by spaces, one more than 64 MiB of
                        // them (67,108,864 + 1), so its size alone is the reason.
                        const std::string page = ofd_page_xml("") + std::string((64u << 20) + 1, ' ');
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml", page));
                    },
                    "过大"},
        HostileCase{"huge_page",
                    [](const fs::path& p) {
                        // The part is tiny, but 200,000 mm at 200 dpi would be about 1.57 million
                        // pixels high, so the drawn size has to be checked apart from the part's
                        // size.
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml",
                                          ofd_page_xml("", "<ofd:Area><ofd:PhysicalBox>0 0 210 200000</ofd:PhysicalBox>"
                                                       "</ofd:Area>")));
                    },
                    "页面过大"},
        HostileCase{"page_not_xml",
                    [](const fs::path& p) {
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml", "<ofd:Page><unclosed"));
                    },
                    "不是有效的 XML"},
        HostileCase{"nested_too_deep",
                    [](const fs::path& p) {
                        std::string blocks;
                        // Blocks are opened 40 deep and then closed again, which is well-formed;
                        // the depth alone is refused, before recursion could use up the stack.
                        for (int i = 0; i < 40; ++i) blocks += "<ofd:PageBlock>";
                        for (int i = 0; i < 40; ++i) blocks += "</ofd:PageBlock>";
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml", ofd_page_xml(blocks)));
                    },
                    "嵌套过深"},
        HostileCase{"too_many_path_segments",
                    [](const fs::path& p) {
                        std::string data = "M 0 0";
                        // The move plus MAX_OFD_PAGE_ITEMS lines makes one segment more than the
                        // constant, so the case follows the limit when it is changed.
                        for (std::size_t i = 0; i < MAX_OFD_PAGE_ITEMS; ++i) data += i % 2 ? " L 1 1" : " L 2 1";
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml",
                                               ofd_page_xml("<ofd:PathObject ID=\"21\" Boundary=\"0 0 10 10\">"
                                                            "<ofd:AbbreviatedData>" + data +
                                                            "</ofd:AbbreviatedData></ofd:PathObject>")));
                    },
                    "内容过多"},
        HostileCase{"one_template_drawn_again_and_again",
                    [](const fs::path& p) {
                        Parts parts = valid_ofd_parts();
                        std::string data = "M 0 0";
                        // The move and 10,000 lines make 10,001 segments, stored once in the
                        // template. Used 250 times by the page, they come to 2,500,250, so the
                        // limit has to count what is drawn and not what the parts contain.
                        for (int i = 0; i < 10'000; ++i) data += " L 1 1";
                        parts["Doc_0/Tpls/T.xml"] = ofd_page_xml("<ofd:PathObject ID=\"21\" Boundary=\"0 0 10 10\">"
                                                                 "<ofd:AbbreviatedData>" + data +
                                                                 "</ofd:AbbreviatedData></ofd:PathObject>");
                        parts["Doc_0/Document.xml"] = replaced(parts["Doc_0/Document.xml"], "</ofd:CommonData>",
                                                               "<ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpls/T.xml\"/>"
                                                               "</ofd:CommonData>");
                        std::string uses;
                        for (int i = 0; i < 250; ++i) uses += "<ofd:Template TemplateID=\"5\"/>";
                        parts["Doc_0/Pages/Page_0/Content.xml"] = ofd_page_xml(ofd_text_object("X", 10, 10), uses);
                        write_ofd(p, parts);
                    },
                    "内容过多"},
        HostileCase{"bytes_no_gb18030_text_has",
                    [](const fs::path& p) {
                        // 0x81 opens a multi-byte character in GB18030, and 0x20 can't be its
                        // second byte. The reason must name the encoding instead of the text being
                        // read with a replacement character.
                        write_ofd(p, with_part(valid_ofd_parts(), "Doc_0/Pages/Page_0/Content.xml",
                                               "<?xml version=\"1.0\" encoding=\"GB18030\"?><ofd:Page>\x81\x20</ofd:Page>"));
                    },
                    "GB18030"},
        HostileCase{"no_pages",
                    [](const fs::path& p) {
                        Parts parts = valid_ofd_parts();
                        // Removes the one entry of the page list. The page's part stays in the
                        // archive, but a page that isn't listed doesn't count.
                        parts["Doc_0/Document.xml"] = replaced(
                            parts["Doc_0/Document.xml"], "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>", "");
                        write_ofd(p, parts);
                    },
                    "没有可用的页面"}),
    [](const auto& info) { return info.param.name; });

// The same invoice goes through both routes in one run, and the two text layers are compared:
// first the texts, then where they stand. The files' stems differ by _OFD版, which keeps their page
// images apart.
TEST(OfdSample, DrawsTheSameTextAsItsPdfTwin) {
    TempFolder folder;
    for (const char* name : {"invoices/电子发票_办公用品.pdf", "ofd/电子发票_办公用品_OFD版.ofd"}) {
        const fs::path sample = path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/" + name);
        fs::copy_file(sample, folder.path() / sample.filename());
    }
    const PrepareResult r = prepare::prepare(folder.path());
    ASSERT_TRUE(r.failed.empty());
    EXPECT_EQ(tessavel::run::prep_summary(r), "PDF 1 个，OFD 1 个 → 图片 2 页");
    const auto pdf = layer_of(r.work_dir / path_from_utf8("电子发票_办公用品_1.jpg"));
    const auto ofd = layer_of(r.work_dir / path_from_utf8("电子发票_办公用品_OFD版_1.jpg"));
    ASSERT_TRUE(pdf && ofd);
    EXPECT_EQ(layer_text(*ofd), layer_text(*pdf));
    // Qt writes the PDF page in whole points (595 × 397), the OFD keeps 210 × 140 mm.
    EXPECT_NEAR(ofd->width, pdf->width, 1);
    // The tolerance of 1 covers the rounding: 397 points at 200 dpi come to 1102.8 pixels, 140 mm
    // to 1102.4, which round to 1103 and 1102.
    EXPECT_NEAR(ofd->height, pdf->height, 1);
    // The loop below indexes both lists with one counter, so a difference in length must stop the
    // test here.
    ASSERT_EQ(ofd->boxes.size(), pdf->boxes.size());
    // Box heights follow each font file's own metrics (the PDF's subset, the system's whole
    // font), so the texts' centres and their left and right ends are compared.
    const auto centre = [](const std::vector<ocr::Point>& box) {
        // The mean of the corners, which stays the box's middle even when the text is slightly
        // turned.
        double x = 0, y = 0;
        for (const auto& p : box) x += p.x, y += p.y;
        return std::make_pair(x / box.size(), y / box.size());
    };
    // Boxes are paired by their index, which holds as long as the texts compared above come in the
    // same order.
    for (std::size_t i = 0; i < pdf->boxes.size(); ++i) {
        const auto [px, py] = centre(pdf->boxes[i].box);
        const auto [ox, oy] = centre(ofd->boxes[i].box);
        EXPECT_NEAR(px, ox, 3) << pdf->boxes[i].text;
        EXPECT_NEAR(py, oy, 8) << pdf->boxes[i].text;  // 1 mm at 200 dpi
        // Together with the centre this bounds the right end too: for an upright box it is twice
        // the centre less the left end, so it can differ by at most 2 × 3 + 3 = 9 pixels.
        EXPECT_NEAR(pdf->boxes[i].box[0].x, ofd->boxes[i].box[0].x, 3) << pdf->boxes[i].text;
    }
}
