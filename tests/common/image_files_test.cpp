/*
 * Pins the parser's two rules on file names, given as bare text with no file behind them: which
 * part is the extension, and which names count as images.
 */
#include "parser/image_files.h"

#include <gtest/gtest.h>

namespace {

using tessavel::parser::extension_of;
using tessavel::parser::is_image_name;

TEST(ImageFilesTest, ExtensionIsFromLastDotLowerCasedAndLeadingDotsStartNone) {
    EXPECT_EQ(extension_of("scan.JPG"), ".jpg");
    EXPECT_EQ(extension_of("a.b.Tiff"), ".tiff");
    EXPECT_EQ(extension_of("收据.PDF"), ".pdf");
    EXPECT_EQ(extension_of(".jpg"), "");
    // Dots at the start open no extension, so "..pdf" has none, while ".hidden.png" has a later
    // dot that does.
    EXPECT_EQ(extension_of("..pdf"), "");
    EXPECT_EQ(extension_of(".hidden.png"), ".png");
    EXPECT_EQ(extension_of("noext"), "");
    EXPECT_EQ(extension_of("trailing."), ".");
}

TEST(ImageFilesTest, ImageRuleJudgesByNameAlone) {
    for (const char* yes : {"a.bmp", "a.jpg", "a.jpeg", "a.png", "a.tif", "a.tiff", "a.webp", "B.JPEG", "扫描_1.jpg"})
        EXPECT_TRUE(is_image_name(yes)) << yes;
    // A leading underscore or a missing stem rules a name out even when it ends in .jpg.
    for (const char* no : {"_note.jpg", ".jpg", "a.pdf", "a.gif", "selftest.log", "", "a.jpg.part", "_tsv1-2-3.part"})
        EXPECT_FALSE(is_image_name(no)) << no;
}

}  // namespace
