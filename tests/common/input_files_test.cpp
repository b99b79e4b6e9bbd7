/*
 * Checks the name rules on bare strings, then the two folder listings on a real temporary folder.
 * The listings return names as UTF-8 in a fixed order and report failure through an error_code,
 * with an empty result.
 */
#include "common/input_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/utf8_path.h"
#include "tests/support/unique_temp.h"

namespace {

namespace fs = std::filesystem;
using tessavel::extension_of;
using tessavel::is_image_name;
using tessavel::list_image_names;
using tessavel::list_names;
using Names = std::vector<std::string>;

TEST(ImageFilesTest, ExtensionIsFromLastDotLowerCasedAndLeadingDotsStartNone) {
    EXPECT_EQ(extension_of("scan.JPG"), ".jpg");
    EXPECT_EQ(extension_of("a.b.Tiff"), ".tiff");
    EXPECT_EQ(extension_of("收据.PDF"), ".pdf");
    EXPECT_EQ(extension_of(".jpg"), "");
    EXPECT_EQ(extension_of("..pdf"), "");
    EXPECT_EQ(extension_of(".hidden.png"), ".png");
    EXPECT_EQ(extension_of("noext"), "");
    // A dot at the end gives an extension of one character, unlike a name with no dot at all.
    EXPECT_EQ(extension_of("trailing."), ".");
}

TEST(ImageFilesTest, ImageRuleJudgesByNameAlone) {
    for (const char* yes : {"a.bmp", "a.jpg", "a.jpeg", "a.png", "a.tif", "a.tiff", "a.webp", "B.JPEG", "扫描_1.jpg"})
        EXPECT_TRUE(is_image_name(yes)) << yes;
    for (const char* no : {"_note.jpg", ".jpg", "a.pdf", "a.gif", "selftest.log", "", "a.jpg.part", "_tsv1-2-3.part"})
        EXPECT_FALSE(is_image_name(no)) << no;
}

TEST(ImageFilesTest, ListingIsInCodePointOrderAndJudgesImagesByName) {
    const fs::path dir = tessavel::testing::unique_temp_path("tsv_image_listing");
    // The lists below are compared whole, so a single leftover entry would break them.
    fs::remove_all(dir);
    fs::create_directories(dir / "d.jpg");
    for (const char* name : {"收据.jpg", "b.jpg", "a.PNG", "_x.jpg", "c.pdf", "Z.tif"})
        std::ofstream(dir / tessavel::path_from_utf8(name)) << "x";
    std::error_code ec;
    // The order follows code points, not the alphabet: Z (U+005A), _ (U+005F), a (U+0061), and the
    // Chinese name last.
    EXPECT_EQ(list_names(dir, ec), (Names{"Z.tif", "_x.jpg", "a.PNG", "b.jpg", "c.pdf", "d.jpg", "收据.jpg"}));
    EXPECT_FALSE(ec);
    // d.jpg is a folder and still listed, since only its name is judged; _x.jpg and c.pdf drop
    // out.
    EXPECT_EQ(list_image_names(dir, ec), (Names{"Z.tif", "a.PNG", "b.jpg", "d.jpg", "收据.jpg"}));
    EXPECT_FALSE(ec);
    fs::remove_all(dir);
}

TEST(ImageFilesTest, FolderThatCannotBeListedSetsTheErrorAndGivesNoNames) {
    std::error_code ec;
    // The path is made up but never created, so the listing has nothing to open.
    EXPECT_TRUE(list_image_names(tessavel::testing::unique_temp_path("tsv_no_such_folder"), ec).empty());
    EXPECT_TRUE(ec);
}

}  // namespace
