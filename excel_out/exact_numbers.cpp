/*
 * Finds numbers that the workbook library's printed text would alter and patches them in the
 * finished file. While cells are being written, note tries out that text and keeps a better one
 * where it falls short; after the workbook is saved, apply opens it as a zip archive, replaces the
 * noted values sheet by sheet and writes the archive back. Cells must be noted in the order they
 * stand in the sheet, because the rewrite searches forward only.
 */
#include "excel_out/exact_numbers.h"

#include <xlsxwriter/utility.h>
#include <zip.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

#include "common/error.h"
#include "common/utf8_path.h"
#include "common/zip_handles.h"

namespace tessavel::excel_out {

namespace {

// The text libxlsxwriter writes, read back the way a spreadsheet program reads it.
bool _prints_exactly(double value) {
    char printed[64];
    const int length = std::snprintf(printed, sizeof printed, "%.16G", value);
    if (length <= 0 || length >= static_cast<int>(sizeof printed)) return false;
    double read_back = 0;
    const auto [end, error] = std::from_chars(printed, printed + length, read_back);
    // The whole text must be consumed. Under a locale with a decimal comma, parsing "0,5" stops at
    // the comma, so the value counts as inexact and is rewritten with a point.
    return error == std::errc() && end == printed + length && read_back == value;
}

std::string _shortest_text(double value) {
    char text[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double,
    // whatever the locale: 0.1 + 0.2 gives 0.30000000000000004.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The reference libxlsxwriter itself writes into the cell's r attribute.
std::string _cell_ref(int row, int column) {
    char ref[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(ref, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
    return ref;
}

// Replaces the <v> text of each noted cell; the cells appear in the part in writing order.
std::string _rewrite(const std::string& xml, const std::vector<NumberFix>& fixes, const std::string& part) {
    std::string out;
    out.reserve(xml.size() + 16 * fixes.size());
    std::size_t pos = 0;
    for (const NumberFix& fix : fixes) {
        // The closing quote in the search text keeps A1 from matching A10.
        const std::size_t cell = xml.find("<c r=\"" + fix.ref + "\"", pos);
        // A failed search hands npos on to the next step, so the one test below covers all three.
        const std::size_t open = cell == std::string::npos ? cell : xml.find("<v>", cell);
        const std::size_t close = open == std::string::npos ? open : xml.find("</v>", open);
        if (close == std::string::npos) throw ExcelError("保存的工作簿中找不到单元格 " + fix.ref + "（" + part + "）");
        // Copies up to and including the three characters of <v>, then resumes at </v>, so just
        // the old number drops out.
        out.append(xml, pos, open + 3 - pos);
        out += fix.text;
        pos = close;
    }
    out.append(xml, pos, std::string::npos);
    return out;
}

std::string _read_part(zip_t* archive, const std::string& part) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is needed for the buffer below; if it cannot be had, the null pointer leads to the
    // same error as a failed open.
    const ZipFilePtr file(zip_stat(archive, part.c_str(), 0, &stat) == 0 ? zip_fopen(archive, part.c_str(), 0) : nullptr);
    if (!file) throw ExcelError("保存的工作簿中没有「" + part + "」：" + zip_strerror(archive));
    std::string xml(stat.size, '\0');
    const zip_int64_t got = zip_fread(file.get(), xml.data(), stat.size);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) throw ExcelError("无法读取保存的「" + part + "」");
    return xml;
}

}  // namespace

void ExactNumbers::note(int sheet_index, int row, int column, double value) {
    if (_prints_exactly(value)) return;
    fixes_[sheet_index].push_back({_cell_ref(row, column), _shortest_text(value)});
}

void ExactNumbers::apply(const std::filesystem::path& xlsx) const {
    if (fixes_.empty()) return;
    int error = 0;
    ZipPtr archive(zip_open(path_to_utf8(system_path(xlsx)).c_str(), 0, &error));
    if (!archive) throw ExcelError("无法重新打开保存的工作簿「" + path_to_utf8(xlsx) + "」");
    // The new parts must live until zip_close has written them.
    std::vector<std::string> rewritten;
    // Each source keeps a pointer to a string's characters, not a copy, so the strings must not
    // move as the vector grows.
    rewritten.reserve(fixes_.size());
    for (const auto& [sheet_index, fixes] : fixes_) {
        // libxlsxwriter names the sheet parts by the order the sheets were added.
        const std::string part = "xl/worksheets/sheet" + std::to_string(sheet_index + 1) + ".xml";
        rewritten.push_back(_rewrite(_read_part(archive.get(), part), fixes, part));
        const std::string& xml = rewritten.back();
        zip_source_t* source = zip_source_buffer(archive.get(), xml.data(), xml.size(), 0);
        if (!source || zip_file_add(archive.get(), part.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over a source only when adding it succeeds.
            if (source) zip_source_free(source);
            throw ExcelError("无法更新保存的工作簿：" + std::string(zip_strerror(archive.get())));
        }
    }
    // The changes reach the file only here. On failure the archive stays open, and its owner
    // discards it as the exception leaves.
    if (zip_close(archive.get()) != 0) {
        throw ExcelError("无法更新保存的工作簿：" + std::string(zip_strerror(archive.get())));
    }
    archive.release();  // zip_close freed it
}

}  // namespace tessavel::excel_out
