// Zips in the chosen folder, written by the test with libzip as users' tools write them: their
// members prepared as the folder's own files, hostile members refused or made harmless, and
// nothing written outside the work folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"
#include "prepare/zip/zip_extract.h"
#include "run/status_texts.h"
#include "tests/support/member_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ofds.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace pc = tessavel::prepare;
namespace tt = tessavel::testing;
using tessavel::path_from_utf8;

namespace {

const std::string WORK = std::string(tessavel::WORK_DIR);
const std::string ZIPPED = std::string(pc::ZIP_DIR);

fs::path _u8(const std::string& s) { return path_from_utf8(s); }

// Goes under names that must count as images, so it has to be a real JPEG.
std::string _jpeg() { return tt::make_jpeg_bytes(64, 48); }

std::string _ofd_bytes() {
    tt::TempFolder scratch("ofd");
    tt::write_ofd(scratch.path() / "a.ofd", tt::valid_ofd_parts());
    return tt::read_bytes(scratch.path() / "a.ofd");
}

// Returned as bytes so that a case can spoil them before they reach the disk, or put them inside
// another zip as a member.
std::string _zip_bytes(const std::vector<tt::ZipMember>& members) {
    tt::TempFolder scratch("zip");
    tt::write_member_zip(scratch.path() / "a.zip", members);
    return tt::read_bytes(scratch.path() / "a.zip");
}

// The stored bytes `what` in the zip changed, as a bad disk or a cut download leaves them.
void _flip_stored(std::string& zip, const std::string& what) {
    // Finds the text only if the member is stored uncompressed, which is why the damaged case sets
    // that flag on its payload.
    const std::size_t at = zip.find(what);
    ASSERT_NE(at, std::string::npos);
    // Turns the first 'p' (0x70) into 'P' (0x50). The length stays the same, so the headers still
    // fit and only the member's checksum can show the damage.
    zip[at] = static_cast<char>(zip[at] ^ 0x20);
}

// Writes the value lowest byte first, as zip headers hold their numbers: 100 becomes 64 00 00 00
// in hex.
void _set_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Every declared size of the zip's first member set to `size`: a zip whose headers lie.
void _declare_size(std::string& zip, std::uint32_t size) {
    // A zip states a member's size twice, in the local header before its data and in the central
    // directory at the end. Both are changed, so the two agree with each other and only the
    // unpacked data contradicts them.
    const std::size_t local = zip.find("PK\x03\x04");
    const std::size_t central = zip.find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central
    // directory entry. The compressed sizes are left as they were.
    _set_u32(zip, local + 22, size);
    _set_u32(zip, central + 24, size);
}

// Its length is what the limit cases below count with: one payload is 4000 bytes, two are 8000.
const std::string PAYLOAD(4000, 'p');

using Members = std::vector<tt::ZipMember>;

// What the folder holds besides the zip, the zip, and what a preparation of it makes. The
// members are made when the case runs.
struct ZipCase {
    const char* name;
    Members (*members)();
    // Run on the finished zip's bytes before they are written to the folder; null leaves the zip
    // as it was made.
    void (*spoil)(std::string& zip_bytes) = nullptr;
    std::vector<std::string> folder_images;
    // Listed in name order, not in the order of the members, because the test compares it with a
    // listing of the folder.
    std::vector<std::string> extracted;                         ///< names in 处理后/压缩包
    std::vector<std::pair<std::string, std::string>> failed;    ///< name, the start of its reason
    bool zip_kept_as_unknown = false;
};

// googletest picks this up to print the parameter by its name in place of its raw bytes.
void PrintTo(const ZipCase& c, std::ostream* os) { *os << c.name; }

class HostileZip : public ::testing::TestWithParam<ZipCase> {};

TEST_P(HostileZip, IsReadWithinTheWorkFolderOrRefusedWithItsReason) {
    const ZipCase& c = GetParam();
    tt::TempFolder folder;
    const fs::path dir = folder.path();
    const fs::path around = dir.parent_path();
    std::string bytes = _zip_bytes(c.members());
    if (c.spoil) c.spoil(bytes);
    tt::write_bytes(dir / "z.zip", bytes);
    for (const std::string& name : c.folder_images) tt::write_bytes(dir / _u8(name), _jpeg());
    // Both snapshots come after the test's own writing and before the preparation. The first
    // leaves out the work folder and the second the chosen folder, since those are where changes
    // are allowed; a difference anywhere else means that something escaped.
    const auto folder_before = tt::snapshot(dir, WORK);
    const auto around_before = tt::snapshot(around, dir.filename().string());

    const pc::PrepareResult r = pc::prepare(dir);

    EXPECT_EQ(tt::snapshot(dir, WORK), folder_before) << "the chosen folder was changed";
    EXPECT_EQ(tt::snapshot(around, dir.filename().string()), around_before) << "written outside the chosen folder";
    const fs::path work = dir / _u8(WORK);
    EXPECT_EQ(tt::names_in(work / _u8(ZIPPED)), c.extracted);
    // The loop below indexes both lists, so a wrong count must stop the test here. The message
    // allows for an empty list, as a refusal that was expected but did not come also ends up here.
    ASSERT_EQ(r.failed.size(), c.failed.size())
        << (r.failed.empty() ? "" : r.failed[0].name + " " + r.failed[0].reason);
    for (std::size_t i = 0; i < c.failed.size(); ++i) {
        EXPECT_EQ(r.failed[i].name, c.failed[i].first);
        // `rfind` with position 0 can match only at the start, so this is a prefix test; the rest
        // of the reason may vary.
        EXPECT_EQ(r.failed[i].reason.rfind(c.failed[i].second, 0), 0u) << r.failed[i].reason;
    }
    // A zip that cannot be opened as a whole is not counted and is kept in the unknown folder. One
    // that opens counts even when every member is refused, as in the encrypted case.
    EXPECT_EQ(r.zip_count, c.zip_kept_as_unknown ? 0 : 1);
    EXPECT_EQ(r.zip_members, static_cast<int>(c.extracted.size()));
    EXPECT_EQ(fs::exists(work / _u8(std::string(tessavel::UNKNOWN_DIR)) / "z.zip"), c.zip_kept_as_unknown);
    // Every extracted image is one of the work folder's pages, beside the folder's own.
    for (const std::string& name : c.extracted) {
        if (name.ends_with(".jpg")) {
            EXPECT_TRUE(fs::is_regular_file(work / _u8(name))) << name;
        }
    }
}

// Expected names show how a member's path is made harmless: parent steps, leading slashes and
// drive letters are dropped, and what remains is joined by a full-width slash into one file name
// behind the zip's name. So `a/../../b.jpg` gives `z.zip：a／b.jpg`, and `C:\Windows\evil.jpg` gives
// `z.zip：Windows／evil.jpg`. Refusals go by member, so in the bomb and damaged_member cases the
// good image beside the bad one is still extracted.
INSTANTIATE_TEST_SUITE_P(
    Zips, HostileZip,
    ::testing::Values(
        ZipCase{"traversal", [] { return Members{{"../../../evil.jpg", _jpeg()}, {"a/../../b.jpg", _jpeg()}}; },
                nullptr, {}, {"z.zip：a／b.jpg", "z.zip：evil.jpg"}, {}},
        ZipCase{"absolute",
                [] { return Members{{"/tmp/evil.jpg", _jpeg()}, {"C:\\Windows\\evil.jpg", _jpeg()}}; },
                nullptr, {}, {"z.zip：Windows／evil.jpg", "z.zip：tmp／evil.jpg"}, {}},
        ZipCase{"reserved_names",
                [] { return Members{{"CON.jpg", _jpeg()}, {"aux/NUL .jpg", _jpeg()}, {"com1.jpg. ", _jpeg()}}; },
                nullptr, {}, {"z.zip：CON.jpg", "z.zip：aux／NUL .jpg", "z.zip：com1.jpg"}, {}},
        ZipCase{"gbk_name", [] { return Members{{"\xb7\xa2\xc6\xb1.jpg", _jpeg(), false, true}}; }, nullptr, {},
                {"z.zip：发票.jpg"}, {}},
        ZipCase{"control_characters", [] { return Members{{"a\x01\n.jpg", _jpeg(), false, true}}; }, nullptr, {},
                {"z.zip：a__.jpg"}, {}},
        ZipCase{"duplicate_names",
                [] {
                    // The first two members both become `a／x.jpg`, so the second gets (2). The
                    // third differs only in case and still gets (3), since some file systems would
                    // take it for the same file. `b.jpg` gets (2) because the folder already holds
                    // an image under the full name `z.zip：b.jpg`.
                    return Members{
                        {"a/x.jpg", _jpeg()}, {"a\\x.jpg", _jpeg()}, {"A/X.JPG", _jpeg()}, {"b.jpg", _jpeg()}};
                },
                nullptr, {"z.zip：b.jpg"},
                {"z.zip：A／X (3).JPG", "z.zip：a／x (2).jpg", "z.zip：a／x.jpg", "z.zip：b (2).jpg"}, {}},
        ZipCase{"other_kinds_skipped",
                [] {
                    // Only `a.jpg` is extracted. The text file, the name with a leading underscore
                    // and the folder entry are passed over without being reported as failures.
                    return Members{{"readme.txt", "x"}, {"_hidden.jpg", _jpeg()}, {"dir/", ""}, {"a.jpg", _jpeg()}};
                },
                nullptr, {}, {"z.zip：a.jpg"}, {}},
        ZipCase{"bomb_by_ratio",
                [] { return Members{{"bomb.pdf", std::string(24 << 20, '\0')}, {"a.jpg", _jpeg()}}; }, nullptr,
                {}, {"z.zip：a.jpg"}, {{"z.zip：bomb.pdf", "压缩比异常"}}},
        ZipCase{"encrypted",
                [] { return Members{{"secret.pdf", tt::make_pdf_bytes(tt::a4_pages(1)), false, false, "pw"}}; },
                nullptr, {}, {}, {{"z.zip：secret.pdf", "已加密"}}},
        ZipCase{"symlink", [] { return Members{{"link.jpg", "/etc/passwd", true, false, "", 0120777}}; }, nullptr,
                {}, {}, {{"z.zip：link.jpg", "是符号链接"}}},
        ZipCase{"nested_zip", [] { return Members{{"inner.zip", _zip_bytes({{"a.jpg", _jpeg()}})}}; }, nullptr, {},
                {}, {{"z.zip：inner.zip", "压缩包里的压缩包不展开"}}},
        ZipCase{"damaged_member", [] { return Members{{"a.jpg", PAYLOAD, true}, {"b.jpg", _jpeg()}}; },
                [](std::string& zip) { _flip_stored(zip, PAYLOAD); }, {}, {"z.zip：b.jpg"},
                {{"z.zip：a.jpg", "压缩包内的文件已损坏"}}},
        ZipCase{"declared_size_lies", [] { return Members{{"a.jpg", PAYLOAD, true}}; },
                [](std::string& zip) { _declare_size(zip, 100); }, {}, {}, {{"z.zip：a.jpg", "实际大小超过"}}},
        ZipCase{"damaged_zip", [] { return Members{{"a.jpg", _jpeg()}}; },
                [](std::string& zip) { zip.resize(zip.size() / 2); }, {}, {}, {{"z.zip", "压缩包已损坏"}}, true},
        ZipCase{"no_zip_at_all", [] { return Members{}; },
                [](std::string& zip) { zip = "PK\x03\x04 not a zip"; }, {}, {}, {{"z.zip", "压缩包已损坏"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits on what one zip may hold, made small so that the test's zips pass them.
struct LimitCase {
    const char* name;
    std::vector<tt::ZipMember> members;
    pc::ZipLimits limits;
    // Empty means that the zip is accepted and its members are judged one by one; otherwise the
    // two lists below play no part.
    std::string whole_refusal;  ///< the start of the reason the zip is refused for, if it is
    // Compared with both the returned list and the sorted folder listing, so a case's members must
    // come in name order.
    std::vector<std::string> extracted;
    std::vector<std::pair<std::string, std::string>> refused;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ZipLimitsTest : public ::testing::TestWithParam<LimitCase> {};

// Limits work at two levels. Too many entries or too large a sum throws for the whole zip before
// anything is written, while one oversized or over-compressed member is refused alone and the
// others are still extracted.
TEST_P(ZipLimitsTest, AreHeldBeforeAndWhileExtracting) {
    const LimitCase& c = GetParam();
    tt::TempFolder folder;
    tt::write_member_zip(folder.path() / "z.zip", c.members);
    const fs::path into = folder.path() / "into";
    fs::create_directory(into);
    // Starts with no names taken, so no extracted name needs a number.
    pc::UniqueNames names({});
    if (!c.whole_refusal.empty()) {
        try {
            pc::extract_zip(folder.path() / "z.zip", "z.zip", into, names, c.limits);
            // Reached only if nothing was thrown. It records the failure without leaving the test,
            // so the folder is still checked below.
            ADD_FAILURE() << "not refused";
        } catch (const tessavel::DocumentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.whole_refusal, 0), 0u) << e.what();
        }
        EXPECT_TRUE(tt::names_in(into).empty()) << "extracted before the zip was refused";
        return;
    }
    const pc::ZipExtraction got = pc::extract_zip(folder.path() / "z.zip", "z.zip", into, names, c.limits);
    EXPECT_EQ(got.extracted, c.extracted);
    EXPECT_EQ(tt::names_in(into), c.extracted);
    ASSERT_EQ(got.refused.size(), c.refused.size());
    for (std::size_t i = 0; i < c.refused.size(); ++i) {
        EXPECT_EQ(got.refused[i].name, c.refused[i].first);
        EXPECT_EQ(got.refused[i].reason.rfind(c.refused[i].second, 0), 0u) << got.refused[i].reason;
    }
    for (const std::string& name : got.extracted) {
        // Finds the member again by putting the zip's name before its own. This works because the
        // members of these cases have plain names that extraction leaves unchanged.
        const auto member = std::find_if(c.members.begin(), c.members.end(),
                                         [&](const tt::ZipMember& m) { return "z.zip：" + m.name == name; });
        ASSERT_NE(member, c.members.end()) << name;
        EXPECT_EQ(tt::read_bytes(into / _u8(name)), member->bytes) << name;
    }
}

// Sizes are in bytes. The ratio applies only above the floor: with a ratio of 50 and a floor of
// 1000, 100000 equal bytes are refused, while 900 equal bytes are extracted however well they
// pack. The default floor of 16 MiB keeps the ratio out of the other cases.
pc::ZipLimits _limits(std::uint64_t members, std::uint64_t total, std::uint64_t member, std::uint64_t ratio = 200,
                      std::uint64_t floor = 16 << 20) {
    return {members, total, member, ratio, floor};
}

// The first case sits exactly on its limits, 2 members of 4000 bytes and 8000 in all, and passes,
// so each limit is inclusive. One byte more in a member (4001) refuses that member, and one byte
// less in the total allowed (7999) refuses the zip. The text file in too_many_members still counts
// as an entry, making 3 against 2.
INSTANTIATE_TEST_SUITE_P(
    Zips, ZipLimitsTest,
    ::testing::Values(
        LimitCase{"within_every_limit", {{"a.pdf", PAYLOAD}, {"b.jpg", PAYLOAD}}, _limits(2, 8000, 4000), "",
                  {"z.zip：a.pdf", "z.zip：b.jpg"}, {}},
        LimitCase{"too_many_members", {{"a.pdf", "1"}, {"b.txt", "2"}, {"c.pdf", "3"}}, _limits(2, 8000, 4000),
                  "压缩包内文件超过 2 个", {}, {}},
        LimitCase{"one_member_too_large", {{"a.pdf", PAYLOAD + "x"}, {"b.jpg", PAYLOAD}}, _limits(9, 9000, 4000), "",
                  {"z.zip：b.jpg"}, {{"z.zip：a.pdf", "解压后超过"}}},
        LimitCase{"too_much_in_all", {{"a.pdf", PAYLOAD}, {"b.jpg", PAYLOAD}}, _limits(9, 7999, 4000),
                  "压缩包解压后超过", {}, {}},
        // Other kinds are never extracted, so they count for nothing but their entry.
        LimitCase{"other_kinds_not_counted", {{"a.pdf", PAYLOAD}, {"big.txt", PAYLOAD + PAYLOAD}},
                  _limits(9, 4000, 4000), "", {"z.zip：a.pdf"}, {}},
        LimitCase{"ratio_above_its_floor", {{"a.pdf", std::string(100000, 'a')}, {"b.pdf", std::string(900, 'b')}},
                  _limits(9, 1 << 20, 1 << 20, 50, 1000), "", {"z.zip：b.pdf"}, {{"z.zip：a.pdf", "压缩比异常"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A zip's members become the same pages as the same files lying loose in the folder, under
// names that say which zip and member they came from; a second run finds them all again.
TEST(ZipInFolder, GivesThePagesOfItsMembersAsLooseFilesGiveThem) {
    // One file for each kind that is taken out of a zip. The PDF has two pages, so that page
    // numbering is compared as well.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"收据.pdf", tt::make_pdf_bytes(tt::a4_pages(2))},
        {"电子发票.ofd", _ofd_bytes()},
        {"照片.jpg", _jpeg()},
        {"发票.xml", "<EInvoice/>"},
    };
    tt::TempFolder loose("loose");
    tt::TempFolder zipped("zipped");
    std::vector<tt::ZipMember> members;
    for (const auto& [name, bytes] : files) {
        tt::write_bytes(loose.path() / _u8(name), bytes);
        // The same bytes under a folder inside the zip, so the resulting names must carry the
        // folder too.
        members.push_back({"发票下载/" + name, bytes});
    }
    tt::write_member_zip(zipped.path() / _u8("数电.zip"), members);
    const auto zipped_before = tt::snapshot(zipped.path(), WORK);

    const pc::PrepareResult from_loose = pc::prepare(loose.path());
    const pc::PrepareResult from_zip = pc::prepare(zipped.path());

    EXPECT_EQ(tt::snapshot(zipped.path(), WORK), zipped_before);
    // The message is evaluated only when the check fails, that is when the list has a first entry
    // to read.
    EXPECT_TRUE(from_zip.failed.empty()) << from_zip.failed[0].name << from_zip.failed[0].reason;
    EXPECT_EQ(from_zip.pdf_count, 1);
    EXPECT_EQ(from_zip.ofd_count, 1);
    EXPECT_EQ(from_zip.rendered, from_loose.rendered);
    EXPECT_EQ(from_zip.copied_images, 1);
    // The three pages are two from the PDF and one from the OFD. The XML appears only among the
    // four extracted files, and the photo is counted apart as an original image.
    EXPECT_EQ(tessavel::run::prep_summary(from_zip),
              "ZIP 1 个（解出文件 4 个），PDF 1 个，OFD 1 个 → 图片 3 页，原始图片 1 张");
    std::vector<std::string> expected;
    for (const std::string& name : tt::names_in(from_loose.work_dir)) {
        // Each loose result's name is expected again behind the zip's name and the folder, with
        // the same bytes: `照片.jpg` becomes `数电.zip：发票下载／照片.jpg`.
        expected.push_back("数电.zip：发票下载／" + name);
        EXPECT_EQ(tt::read_bytes(from_zip.work_dir / _u8(expected.back())), tt::read_bytes(from_loose.work_dir / _u8(name)))
            << name;
    }
    // The folder of extracted members exists only in the zip's run, so it is added by hand, and
    // the list is then sorted to match the listing.
    expected.push_back(ZIPPED);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tt::names_in(from_zip.work_dir), expected);

    const pc::PrepareResult again = pc::prepare(zipped.path());
    // Nothing is rendered twice: the second run must give the members the same names as the first,
    // or their pages would not be found and reused.
    EXPECT_EQ(again.rendered, 0);
    EXPECT_EQ(again.reused, from_zip.rendered);
    EXPECT_EQ(again.zip_members, 4);
    EXPECT_EQ(tt::names_in(again.work_dir), expected);
}

// A member that fails as a document fails as a loose file does, and is kept in 未识别/ under
// the name that says which zip and member it was.
TEST(ZipInFolder, AMemberThatFailsAsADocumentIsKeptAsUnknown) {
    tt::TempFolder folder;
    // The bad member is refused for its content, not its name: it is extracted as a PDF and fails
    // only when it is opened. The good one beside it must still be rendered.
    tt::write_member_zip(folder.path() / "z.zip", {{"a.pdf", "not a pdf"}, {"b.pdf", tt::make_pdf_bytes(tt::a4_pages(1))}});
    const pc::PrepareResult r = pc::prepare(folder.path());
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0].name, "z.zip：a.pdf");
    EXPECT_EQ(r.rendered, 1);
    const fs::path unknown = r.work_dir / _u8(std::string(tessavel::UNKNOWN_DIR));
    // The whole listing is compared, so neither the zip itself nor the good member may be there.
    EXPECT_EQ(tt::names_in(unknown), std::vector<std::string>{"z.zip：a.pdf"});
    EXPECT_EQ(tt::read_bytes(unknown / _u8("z.zip：a.pdf")), "not a pdf");
    EXPECT_TRUE(fs::is_regular_file(r.work_dir / _u8("z.zip：b_1.jpg")));
}

// With conversion off nothing is written, so a zip stays unread.
TEST(ZipInFolder, IsLeftUnreadWhenNothingIsConverted) {
    tt::TempFolder folder;
    tt::write_member_zip(folder.path() / "z.zip", {{"a.jpg", _jpeg()}});
    // The second argument turns conversion off. Extracting would need the work folder, so the
    // checks below expect neither a counted zip nor that folder.
    const pc::PrepareResult r = pc::prepare(folder.path(), false);
    EXPECT_FALSE(r.new_dir);
    EXPECT_EQ(r.zip_count, 0);
    EXPECT_FALSE(fs::exists(folder.path() / _u8(WORK)));
}

}  // namespace
