/*
 * Fills a folder with awkward names, directories and links, and checks which of them scan sorts
 * into images, PDFs, OFDs, XMLs and ZIPs, and that a folder it can't list gives empty lists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/utf8_path.h"
#include "prepare/folder_scan.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
using tessavel::path_from_utf8;
using tessavel::prepare::scan;
using tessavel::testing::TempFolder;
using tessavel::testing::write_bytes;

// Every file holds the single byte "x", so the name alone decides. The last extension counts, in
// either case: "c.jpg.pdf" is a PDF and "x.zip.part" is nothing. Names that start with an
// underscore or are only an extension are left out. "Z.tiff" sorts before "a.png" because Z is
// 0x5A and a is 0x61.
TEST(Scan, TakesFirstLevelFilesByTheRuleInCodePointOrder) {
    TempFolder folder;
    const fs::path& d = folder.path();
    for (const char* name : {"b.JPG", "a.png", "Z.tiff", "z.jpeg", "B.pdf", "收据.PDF", "发票.pdf", "_cover.pdf",
                             "_scan.jpg", ".pdf", ".jpg", "notes.txt", "selftest.log", "archive.pdf.zip", "c.jpg.pdf",
                             "发票.ofd", "B.OFD", "_x.ofd", ".ofd", "a.ofd.zip", "数电.xml", "B.XML", "_t.xml", "x.xml.bak",
                             "下载.ZIP", "_x.zip", ".zip", "x.zip.part"}) {
        write_bytes(d / path_from_utf8(name), "x");
    }
    // Directories don't count, whatever their extension, and are not entered.
    fs::create_directory(d / "x.pdf");
    fs::create_directory(d / "y.jpg");
    fs::create_directory(d / "y.zip");
    fs::create_directories(d / "sub");
    write_bytes(d / "sub" / "inner.pdf", "x");
    // A link to a file is listed under its own name; one whose target is gone is not.
    fs::create_symlink(d / "a.png", d / "link.jpg");
    fs::create_symlink(d / "gone.pdf", d / "dangling.pdf");

    const auto found = scan(d);
    EXPECT_EQ(found.images, (std::vector<std::string>{"Z.tiff", "a.png", "b.JPG", "link.jpg", "z.jpeg"}));
    EXPECT_EQ(found.pdfs, (std::vector<std::string>{"B.pdf", "c.jpg.pdf", "发票.pdf", "收据.PDF"}));
    EXPECT_EQ(found.ofds, (std::vector<std::string>{"B.OFD", "发票.ofd"}));
    EXPECT_EQ(found.xmls, (std::vector<std::string>{"B.XML", "数电.xml"}));
    EXPECT_EQ(found.zips, (std::vector<std::string>{"a.ofd.zip", "archive.pdf.zip", "下载.ZIP"}));
}

TEST(Scan, FolderThatCannotBeListedGivesNothing) {
    TempFolder folder;
    write_bytes(folder.path() / "file.pdf", "x");
    // Neither a missing path nor a regular file may make scan throw.
    for (const fs::path& bad : {folder.path() / "missing", folder.path() / "file.pdf"}) {
        const auto found = scan(bad);
        EXPECT_TRUE(found.images.empty()) << bad;
        EXPECT_TRUE(found.pdfs.empty()) << bad;
    }
}
