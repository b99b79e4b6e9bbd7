/*
 * Fills a chosen folder with inputs, gives the command lines that run the programs on it, and
 * reduces the resulting folder to a map that two runs can be compared by. Files are compared by
 * their bytes, except the workbook, which is read back and described as text. Paths cross between
 * UTF-8 strings and filesystem paths through the helpers of common/utf8_path.h, which keeps the
 * Chinese names intact.
 */
#include "tests/support/mixed_folder.h"

#include <exception>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "excel_out/workbook_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::testing {
namespace fs = std::filesystem;

void fill_mixed_folder(const fs::path& folder) {
    std::vector<TestPage> scanned;
    // An A4 page in points; 1240 x 1754 pixels on it is 150 dpi (595.28 / 72 * 150 is about 1240).
    for (int i = 0; i < 3; ++i) scanned.push_back({595.28, 841.89, "Scan", make_jpeg_bytes(1240, 1754), false});
    write_pdf(folder / path_from_utf8("扫描件.pdf"), scanned);
    write_pdf(folder / "vector.pdf", a4_pages(5));
    write_bytes(folder / "photo.jpg", make_jpeg_bytes(2000, 1500));
    write_bytes(folder / "small.jpg", make_jpeg_bytes(64, 48));
    // The appended 8 MiB make the file large to copy whatever size the JPEG itself compresses to.
    write_bytes(folder / "large.jpg", make_jpeg_bytes(4000, 3000) + std::string(8 << 20, 'x'));
}

namespace {

// A workbook's bytes hold the time it was written; what it says is its sheets and their rows.
std::string _workbook_content(const fs::path& path) {
    // A read failure becomes the content instead of an exception, so a damaged workbook shows up
    // as a difference in the map.
    try {
        const excel_out::WorkbookReader reader(path);
        std::string content = "workbook";
        for (const std::string& name : reader.sheet_names()) {
            // A sheet named "A" whose last row is 12 adds " A:12".
            content += " " + name + ":" + std::to_string(reader.last_row_number(name));
        }
        return content;
    } catch (const std::exception& e) {
        return std::string("unreadable workbook: ") + e.what();
    }
}

}  // namespace

void fill_recognition_folder(const fs::path& folder) {
    const fs::path samples = fs::path(TESSAVEL_SAMPLES_DIR) / "invoices";
    for (const char* name : {"电子发票_办公用品.pdf", "非税收入票据.png"}) {
        // copy_file without options throws when the target exists, so the folder must not hold
        // these names yet.
        fs::copy_file(samples / path_from_utf8(name), folder / path_from_utf8(name));
    }
    fs::copy_file(samples / path_from_utf8("空白页.png"), folder / "blank.png");
    write_bytes(folder / "bars.jpg", make_jpeg_bytes(64, 48));
}

std::map<std::string, std::string> final_files(const fs::path& work) {
    std::map<std::string, std::string> files;
    for (const auto& [rel, state] : snapshot(work)) {
        const std::string leaf = file_name_utf8(path_from_utf8(rel));
        // Both ends of the name must match: "_a.part" is left out, while "a.part" and "_a.pdf" are
        // kept. Folders and links are left out too.
        if (state.kind != "file" || (leaf.starts_with("_") && leaf.ends_with(".part"))) continue;
        files[rel] = leaf == OUT_XLSX ? _workbook_content(work / path_from_utf8(rel)) : state.bytes;
    }
    return files;
}

std::vector<std::string> selftest_argv(const fs::path& folder) {
    // The program's path is fixed at build time; the folder is passed as UTF-8.
    return {TESSAVEL_EXE, "--selftest", path_to_utf8(folder)};
}

std::vector<std::string> batch_argv(const fs::path& folder) { return {TESSAVEL_BATCH_EXE, path_to_utf8(folder)}; }

}  // namespace tessavel::testing
